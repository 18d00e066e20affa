#pragma once
// What the structure view, the editor and the batch output read for a
// layout row: the element bytes from the viewed file, the caption and
// remark text from the definition text, the split field's parts, and the
// row's whole line as the structure pane shows it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "definitions/compiled_defs.h"
#include "fileio/file_window.h"
#include "structure/structure_editor_state.h"
#include "structure/structure_view_row.h"

namespace bwx {

struct DefText;
struct LayoutRow;

// The largest element of any type (F80).
inline constexpr int kMaxElementSize = 10;

// Copies size bytes at offset from the file window into out, moving the
// window so that every byte is really loaded (a value that straddles the
// window's end is read whole). False when the bytes are not all inside the
// file; out is then zero-filled.
bool readElementBytes(FileWindow& w, FileOffset offset, std::uint8_t* out, std::uint32_t size);

// True when count elements of size bytes from offset all lie in a file of
// fileSize bytes (no 32-bit wrap-around).
bool insideFile(FileOffset offset, std::uint64_t count, std::uint32_t size, FileOffset fileSize);

// The caption of a field row: its definition line's text after the count.
// These read the compiled items, valid while the layout follows the text.
const std::string& rowCaption(const DefText& dt, const LayoutRow& row);
// The text of a remark row: its prepared line without its first character.
const std::string& remarkText(const DefText& dt, const LayoutRow& row);
// A split field's split count: the count word of its definition line.
const std::string& splitSpecification(const DefText& dt, const LayoutRow& row);
// The split field's text and column table, over the file's bytes.
SplitText splitTextOf(const DefText& dt, FileWindow& file, const LayoutRow& row);

// A link row's text: the structure, how many records, and where.
std::string linkText(const DefText& dt, const LayoutRow& row, FileOffset fileSize);

// What a checksum field holds against what it should hold.
struct ChecksumState {
  ChecksumKind kind = ChecksumKind::None;
  bool readable = false;  // the whole range lies in the file
  std::uint64_t stored = 0;
  std::uint32_t expected = 0;
  bool matches() const { return readable && stored == expected; }
};
// The state of a row's checksum; kind None for a row that holds none. The
// field's own bytes count as zero where they lie in its range.
ChecksumState checksumOf(const DefText& dt, FileWindow& file, const LayoutRow& row);
// The bytes the checksum should be, in the field's type and byte order.
void expectedChecksumBytes(const ChecksumState& c, const LayoutRow& row, std::uint8_t* bytes);

// The words shown behind element i of a row: the name of its value (or
// the names of its bits), or whether its checksum matches ("ok", or
// "should be" and the value); empty when there are none.
std::string valueSuffix(const DefText& dt, FileWindow& file, const LayoutRow& row, std::uint32_t i);
// Columns that the words behind a row's elements may take: its longest
// value name (all bit names together), or a checksum's verdict.
int valueSuffixRoom(const DefText& dt, const LayoutRow& row);
// A LEB128 row's number as text; empty when its bytes end too soon.
std::string variableLengthText(FileWindow& file, const LayoutRow& row);
// The name of a value of an item; empty when it has none.
std::string valueName(const DefItem& item, std::int64_t value);

// The type's routines as the view and the editor call them.
bool isEditable(int type);
void formatValue(char* dest, const std::uint8_t* bytes, const LayoutRow& row);
// False when the number typed does not fit the element: nothing stored.
bool storeValue(const LayoutRow& row, const char* text, std::uint8_t* bytes, std::uint32_t size,
                std::uint32_t part, std::string_view spec);
AcceptKeyFn acceptKeyFor(const LayoutRow& row);
// The same for a row whose values have names: a letter starts a name,
// typed as text; anything else goes to the type's rule.
AcceptKeyFn acceptKeyFor(const DefText& dt, const LayoutRow& row);
// Whether a row's values can be typed as names, and the widest of them.
std::size_t longestValueName(const DefText& dt, const LayoutRow& row);
// The value a typed text names (ignoring case and blanks around it), for
// a row whose values have names; nothing when it names none.
std::optional<std::int64_t> namedValue(const DefText& dt, const LayoutRow& row,
                                       std::string_view text);

// Formats the elements of one non-split row in order, for the row's line:
// elements past the file's end, and those behind a string's end, are blank.
class ElementSource {
 public:
  // What it learns of a zero-terminated text is kept in the row.
  ElementSource(FileWindow& file, LayoutRow& row);
  bool format(std::uint32_t i, char* dest);

 private:
  bool belowLimit(std::uint32_t i);

  FileWindow& file_;
  LayoutRow& row_;
  std::uint32_t size_;
  std::uint32_t limit_;
  // Zero-terminated rows: bytes [0, scanned_) hold no 0 byte.
  std::uint32_t scanned_ = 0;
  bool zeroFound_ = false;
};

// What a row's line is built from: the definition text for its caption,
// the viewed file for its elements, and the structure's base for local
// offsets.
struct RowSource {
  const DefText& defs;
  FileWindow& file;
  FileOffset base = 0;
};

// How wide a row's line is: the screen's width (the pane, scrolled to the
// row's current element), or as wide as the row needs to show every
// element that lies in the file, unscrolled.
enum class RowWidth { Screen, Whole };

// One row's line: offset column, caption, markers and elements. On the
// screen the row's scroll position (firstShown) follows its current
// element; a whole line leaves the row as it is.
RowLine layoutRowLine(const RowGeometry& g, const RowSource& src, LayoutRow& row,
                      RowWidth width = RowWidth::Screen);

}  // namespace bwx
