#pragma once
// The structure layout: a compiled structure laid over the viewed file at
// an offset, one row per field and remark line. The layout reads the file
// only through bytePointer and has no screen: what it has to say comes
// back as message codes for the caller to show.

#include <cstdint>
#include <string>
#include <vector>

#include "base/messages.h"
#include "fileio/file_window.h"

namespace bwx {

struct DefText;
struct StructDef;

inline constexpr int kMaxLayoutRows = 2048;
inline constexpr std::size_t kLayoutTitleMax = 131;

// LayoutRow: one field or remark row of the current layout.
struct LayoutRow {
  FileOffset offset = 0;    // first element (behind an SP's length byte)
  std::uint32_t count = 0;  // elements; parts of a split field; 1 for a remark
  std::uint32_t firstShown = 0;
  std::uint32_t currentElement = 0;
  std::uint16_t line = 0;  // the definition line the row comes from
  std::uint8_t type = 0;   // type number (row of kDataTypes)
  std::uint8_t flags = 0;  // the type's low eight flag bits
  // A zero-terminated row's text as far as the view has looked: bytes
  // [offset, offset + textScanned) hold no 0 byte, and with textEnds one
  // follows them. Valid while the viewed file's revision + 1 equals
  // textRevision (0: not looked at since the row was laid out).
  std::uint32_t textScanned = 0;
  std::uint32_t textRevision = 0;
  bool textEnds = false;
  // A link row: where the linked records start (kOutsideFile when the
  // position lies beyond the file) and how many there are.
  FileOffset linkTarget = 0;
  std::uint32_t linkCount = 0;
  // A checksum field: the bytes [sumStart, sumEnd) its value covers; empty
  // when no checksum line names it.
  FileOffset sumStart = 0, sumEnd = 0;
  std::uint16_t sumLine = 0;  // the checksum line; 0 none
  // A link row: 1 + the index of its scope in linkScopes; 0 none.
  std::uint16_t linkScope = 0;
};

// A label a linked structure can read: its name and the row its field made
// in the record that linked to it (or in a record enclosing that one).
struct ScopeLabel {
  std::string name;
  LayoutRow row;
};
using LinkScope = std::vector<ScopeLabel>;

// Whether a new layout keeps the scroll and element positions of the rows
// at the same indices (the same structure laid out again) or clears them.
enum class KeepPositions { No, Yes };

// What one layout run has to tell the user, in this order: the notice that
// the structure ran past the end of the file (its last row was dropped),
// then the error that stopped it, if any.
struct LayoutResult {
  bool foundEndOfFile = false;
  bool cut = false;  // more rows than the table holds: the first ones are shown
  MessageCode error = 0;
  int errorLine = -1;  // the definition line that caused the error; -1 none
};

// StructureLayout: the row table and the layout state that the structure
// view and editor share. The table is allocated once and reused.
struct StructureLayout {
  StructureLayout() = default;
  // Without its table: the program's start-up allocates the rows once the
  // screen has been checked.
  struct Unallocated {};
  explicit StructureLayout(Unallocated) : rows() {}

  std::vector<LayoutRow> rows = std::vector<LayoutRow>(kMaxLayoutRows);
  FileOffset base = 0;  // where the structure shown was laid out
  FileOffset end = 0;   // position after its last line
  std::int16_t rowCount = 0;
  std::int16_t layoutError = -1;  // -1 before the first layout
  std::int16_t structIndex = -1;  // index in structArray; -1 none selected
  std::int16_t variableSize = 0;  // some count came from the file
  // The structure had more rows than the table holds. The layout walked
  // on without rows to find its end; sizeKnown is false when it gave up
  // before reaching it, and end is then where it stopped.
  bool cut = false;
  bool sizeKnown = true;
  // The labels of the record that linked to this one, the innermost
  // first: read where a name is no label of the structure or of what
  // encloses it here. Kept over a new layout of the same structure.
  LinkScope outer;
  // Per link row (its linkScope), the labels the linked records can read.
  std::vector<LinkScope> linkScopes;
  std::string title;               // the structure's title, at most 131 characters
  std::string fullTitle;           // the whole title, to find the structure again
  std::uint32_t textRevision = 0;  // the definition text's revision it was laid out from
};

// The labels the records a link row names can read; empty for another row.
const LinkScope& linkScopeOf(const StructureLayout& s, const LayoutRow& row);

// False when the definition text changed since the layout: its rows then
// name lines that may now hold other text.
bool followsText(const StructureLayout& s, const DefText& dt);

// Lays def out at offset over file, replacing all rows.
LayoutResult layoutStructure(StructureLayout& s, DefText& dt, StructDef& def, FileOffset offset,
                             FileWindow& file, KeepPositions keep);

// What stepping to the next or previous record did.
enum class StepOutcome {
  LaidOut,       // the structure was laid out again; see the result
  Refused,       // not possible here: the caller beeps
  VariableSize,  // the record's size is not known: "Sorry, variable size of structure"
};
struct StepResult {
  StepOutcome outcome = StepOutcome::Refused;
  LayoutResult layout;
};

// The same structure directly behind the current one.
StepResult layoutNext(StructureLayout& s, DefText& dt, FileWindow& file);
// The same structure directly in front of the current one.
StepResult layoutPrevious(StructureLayout& s, DefText& dt, FileWindow& file);

// The first row with an element that holds offset, with that element made
// its current one; row 0 when no row holds it.
int rowAtOffset(StructureLayout& s, FileOffset offset);

}  // namespace bwx
