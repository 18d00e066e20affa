#pragma once
// The dump engine without a screen: line arithmetic over the shared
// DumpState, the geometry of one refresh, the cells of one text row, the
// pane's side fields and centring. Both dump views are drawn from here.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "dump/dump_state.h"
#include "fileio/viewed_file.h"
#include "platform/platform.h"

namespace bwx {

// The most cells a screen row ever holds.
inline constexpr int kDumpRowCells = kMaxTermCols;
// Cells of the offset column: blank or "-", the file's offset digits
// (offsetDigits), ":". Ten for a file under 4 GiB.
int offsetCells(const ViewedFile& f);
// True for the hex dump while it shows the characters beside the hex.
inline bool hasCharColumn(const DumpView& v) { return v.charColumn && v.cellsPerByte == 3; }
// The cells one byte takes on a row: its hex (or character), and its
// character beside the hex.
inline int cellsPerShownByte(const DumpView& v) {
  return std::max<int>(1, v.cellsPerByte) + (hasCharColumn(v) ? 1 : 0);
}

// The four pane colours a dump row uses.
struct DumpColours {
  std::uint8_t text = 0x1B, cursor = 0x4E, block = 0x5F, highlight = 0x78;
};

// One text row: a character and an attribute per cell.
struct DumpRow {
  std::array<std::uint8_t, kDumpRowCells> ch{};
  std::array<std::uint8_t, kDumpRowCells> attr{};
};

// Everything one dump view works on: the viewed file's window and
// positions, the shared state, the view's descriptor, and the size of its
// pane (content rows) and of the screen (columns).
struct DumpContext {
  ViewedFile& file;
  DumpState& state;
  DumpView& view;
  int rows = 0;
  int columns = 80;
};

// Line arithmetic with lines starting at k*W - P, wrapping unsigned.
inline FileOffset lineStart(const DumpState& s, FileOffset a) {
  return s.lineWidth * ((a + s.lineShift) / s.lineWidth) - s.lineShift;
}
inline std::uint32_t column(const DumpState& s, FileOffset a) {
  return static_cast<std::uint32_t>((a + s.lineShift) % s.lineWidth);
}
// A position biased by the shift: the first line, whose start wraps below
// 0 to the top of the range, compares as the lowest position. A file ends
// below 2^63, so a biased position plus a screen's bytes never wraps.
inline std::uint64_t biased(const DumpState& s, FileOffset a) { return a + s.lineShift; }
inline bool beforeZero(const DumpState& s, FileOffset a) { return biased(s, a) < s.lineShift; }

// The line width a view gets while no width was chosen: the hex dump with
// its characters the bytes that fit the screen beside their offsets, in
// whole groups of eight (16 at 80 columns), every other view a byte per
// column (the screen's width).
std::uint32_t fittedLineWidth(const DumpContext& c);
// A new line width that keeps the cursor on its screen row, the window
// scrolled fully left and the shift below the width.
void changeLineWidth(DumpContext& c, std::uint32_t width);
// Steps of a refresh that change numbers: fits the line width where it
// follows the screen, clamps the shift, computes the
// screen bytes and visible bytes, keeps the cursor on screen vertically,
// the cursor's line and column, and the horizontal scroll.
void refreshGeometry(DumpContext& c);
// The cells of the text row showing the line that starts at a.
void formatDumpRow(DumpContext& c, FileOffset a, const DumpColours& colours, DumpRow& row);
// A row with nothing on it: a line wholly past the end of the file. Only
// the first cells cells are set (the screen's columns).
void blankDumpRow(const DumpColours& colours, DumpRow& row, int cells = kDumpRowCells);
// Colour of the byte at b: block, then mark, then cursor win over the text colour.
std::uint8_t byteColour(const ViewedFile& f, FileOffset b, const DumpColours& colours);
// The eleven-character fields of the pane's title row: first shown column,
// line width.
std::string leftSideField(const DumpView& v);
std::string rightSideField(const DumpState& s);
// Triangles for the title row's outer cells: 0x11 when the window is
// scrolled right, 0x10 when more of the line lies to the right, else blank.
std::uint8_t leftTriangle(const DumpView& v);
std::uint8_t rightTriangle(const DumpState& s, const DumpView& v);
// The byte drawn at column col of content row row (from 0) as the last
// refresh laid the view out; nullopt where no byte of the file is drawn.
std::optional<FileOffset> byteAt(const DumpContext& c, int row, int col);
// True where column col lies in the characters beside the hex.
bool inCharColumn(const DumpContext& c, int col);
// The screen column of the index'th shown byte of a row (from the first
// shown column): its first cell in the hex or the ASCII dump, or with
// characters set its cell among the characters beside the hex.
int byteCellColumn(const DumpContext& c, std::uint32_t index, bool characters);
// Places the view so that a is on the middle row and as far left as possible.
void centreOn(DumpContext& c, FileOffset a);

}  // namespace bwx
