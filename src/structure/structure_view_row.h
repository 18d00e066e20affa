#pragma once
// Building one line of the structure pane: offset column, caption, the
// markers and the elements of one layout row. Pure text work; the caller
// supplies the element texts, so these functions know nothing of the file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_window.h"
#include "types/split_field.h"
#include "types/type_table.h"

namespace bwx {

// Code-page-437 marker glyphs of the structure pane and the editor.
inline constexpr char kEdgeMarker = '\xB3';   // a plain edge
inline constexpr char kLeftMarker = '\x11';   // more to the left
inline constexpr char kRightMarker = '\x10';  // more to the right

// How the offset column shows a row's offset.
enum class OffsetMode : std::int16_t { None = 0, File = 1, Local = 2 };

// The widths that every line of the pane shares.
struct RowGeometry {
  int columns = 80;  // screen width
  OffsetMode offsetMode = OffsetMode::File;
  int captionWidth = 16;
  // Hex digits of the offset column: 8, or more for file offsets of a
  // file of 4 GiB and over (local offsets keep 8).
  int offsetDigits = 8;

  // Columns left for the elements between the two markers.
  int avail() const;
  // Column of the left marker: behind the offset and caption columns.
  int markerColumn() const;
};

// One finished line: exactly `columns` cells, plus where the current
// element sits and how many cells the cursor colour covers.
struct RowLine {
  std::string cells;
  int valueColumn = 0;
  int cursorWidth = 0;
};

// The scroll state of a row, updated in place while its line is built.
struct RowScroll {
  std::uint32_t& firstShown;
  std::uint32_t currentElement;
  std::uint32_t count;
};

// Writes element i's text at dest (room for kElementTextRoom characters,
// NUL-terminated); returns false when the element shows as blanks.
using ElementFormatter = std::function<bool(std::uint32_t i, char* dest)>;
inline constexpr int kElementTextRoom = kValueTextRoom;

// A remark line: its text (without the definition line's first character),
// tabs expanded, cut at the screen width.
RowLine remarkRowLine(std::string_view text, int columns);

// " OFFSET:" in digits hexadecimal digits (more where the offset needs
// them), as the offset column shows it.
void appendOffsetField(std::string& out, int digits, FileOffset offset);
// A caption that shows as it is: no tab to expand and nothing that ends it
// early (NUL, CR, LF).
[[nodiscard]] bool isPlainCaption(std::string_view caption);

// The fixed front of a data row: the offset column and the caption.
std::string rowPrefix(const RowGeometry& g, FileOffset shownOffset, std::string_view caption);

// A row of count elements of width columns each.
RowLine elementRowLine(const RowGeometry& g, std::string prefix, RowScroll scroll, int width,
                       const ElementFormatter& format);

// A split field, by bit or in parts.
RowLine splitRowLine(const RowGeometry& g, std::string prefix, RowScroll scroll,
                     const SplitText& split);

// Tabs to the next multiple of eight, at most `limit` columns; the text
// ends at a 0 byte or a line break.
std::string expandTabsTo(std::string_view text, std::size_t limit);

}  // namespace bwx
