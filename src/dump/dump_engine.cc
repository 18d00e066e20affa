/*
 * Works out which bytes of a file a dump pane shows and draws them as rows of cells.
 * refreshGeometry runs first and stores the line width, top line, visible bytes and scroll;
 * formatDumpRow, byteAt and byteCellColumn then read those numbers, so drawing and hit testing
 * agree once it has run. The first line may start before offset 0, where its start wraps to a huge
 * unsigned number, so order tests on line starts go through biased().
 */
#include "dump/dump_engine.h"

#include <algorithm>
#include <cstdio>

#include "base/text_helpers.h"
#include "fileio/offset_text.h"

namespace bwx {

namespace {

// The blank between the hex and the characters beside it.
int charGap(const DumpView& v) { return hasCharColumn(v) ? 1 : 0; }

// With 80 columns, 10 offset cells and the gap, 69 cells remain; at 4 cells a byte that is 17, cut
// to 16 on a 16-byte line. The max keeps a screen narrower than the offsets from giving a huge
// unsigned count.
std::uint32_t visibleBytes(const DumpContext& c) {
  int cells = c.columns - (c.view.showOffsets ? offsetCells(c.file) : 0) - charGap(c.view);
  int perByte = cellsPerShownByte(c.view);
  return std::min<std::uint32_t>(c.state.lineWidth,
                                 static_cast<std::uint32_t>(std::max(0, cells / perByte)));
}

void keepCursorOnScreen(DumpContext& c) {
  DumpState& s = c.state;
  FileOffset cur = c.file.cursor;
  // A pane of no rows shows nothing: its top stays on the cursor's line, so
  // that the page keys, which move by the screenful, stay there too.
  if (s.screenBytes == 0) {
    s.topOffset = lineStart(s, cur);
    return;
  }
  // Above the screen, the cursor's line becomes the top row; below it, the bottom row. With
  // 16-byte lines, 320 screen bytes and the top at 0, a cursor at 336 gives 336 - 320 + 16 = 32,
  // so the rows run from 32 to 351.
  if (biased(s, cur) < biased(s, s.topOffset)) s.topOffset = lineStart(s, cur);
  else if (biased(s, s.topOffset) + s.screenBytes <= biased(s, cur))
    s.topOffset = lineStart(s, cur) - s.screenBytes + s.lineWidth;
}

// The window follows the cursor, and after a search brings as much of the
// highlighted hit into view as the line and the window allow.
void scrollHorizontally(DumpContext& c) {
  const DumpState& s = c.state;
  const ViewedFile& f = c.file;
  std::uint32_t h = static_cast<std::uint16_t>(c.view.firstColumn);
  std::uint32_t v = static_cast<std::uint16_t>(c.view.visibleBytes);
  std::uint32_t col = column(s, f.cursor);
  if (col < h) {
    h = col;
  } else {
    std::uint32_t e = col;
    if (f.mark.length > 1) {
      // The hit is followed only to the end of the cursor's line. With 16 visible bytes from
      // column 0 and the cursor on a four-byte hit at column 14, e is 17 and h becomes 17 - 16 + 1
      // = 2.
      FileOffset end = std::min(f.mark.start + f.mark.length, s.cursorLineStart + s.lineWidth) - 1;
      // Counting at most v bytes from the cursor keeps a long hit from pushing the cursor out at
      // the left.
      if (end - f.cursor >= v) end = f.cursor + v - 1;
      e = column(s, end);
    }
    if (e >= h + v) h = e - v + 1;
  }
  c.view.firstColumn = static_cast<std::int16_t>(h);
}

void putHex(DumpRow& row, int at, int digits, FileOffset value) {
  for (int i = digits - 1; i >= 0; --i, value >>= 4) row.ch[at + i] = kHexDigits[value & 0xF];
}

// The byte shown at b and its colour: a typed byte over the file's.
void shownByte(DumpContext& c, FileOffset b, const DumpColours& colours, std::uint8_t& byte,
               std::uint8_t& attr) {
  attr = byteColour(c.file, b, colours);
  const DumpOverlay* overlay = c.view.overlay;
  if (overlay != nullptr && overlay->typed != nullptr) {
    auto it = overlay->typed->find(b);
    if (it != overlay->typed->end()) {
      byte = it->second;
      if (b != c.file.cursor) attr = overlay->colour;
      return;
    }
  }
  byte = *bytePointer(b, c.file.file);
}

// The formatters draw count bytes from offset b on; bytes before offset 0
// (on a shifted first line) leave blank cells.
void formatAscii(DumpContext& c, int start, FileOffset b, std::uint32_t count,
                 const DumpColours& colours, DumpRow& row) {
  for (std::uint32_t i = 0; i < count; ++i, ++b) {
    // On a first line shifted by 3, b starts three below zero in wrapped form; three cells stay
    // blank before ++b wraps to offset 0.
    if (beforeZero(c.state, b)) continue;
    shownByte(c, b, colours, row.ch[start + i], row.attr[start + i]);
  }
}

void formatHex(DumpContext& c, int start, FileOffset b, std::uint32_t count,
               const DumpColours& colours, DumpRow& row) {
  for (std::uint32_t i = 0; i < count; ++i, ++b) {
    if (beforeZero(c.state, b)) continue;
    std::uint8_t byte = 0, attr = 0;
    shownByte(c, b, colours, byte, attr);
    int cell = start + 3 * static_cast<int>(i);
    row.ch[cell + 1] = kHexDigits[byte >> 4];
    row.ch[cell + 2] = kHexDigits[byte & 0xF];
    row.attr[cell + 1] = row.attr[cell + 2] = attr;
  }
}

}  // namespace

int offsetCells(const ViewedFile& f) { return offsetDigits(f.lastOffset()) + 2; }

std::uint32_t fittedLineWidth(const DumpContext& c) {
  const int columns = std::max(1, c.columns);
  if (!hasCharColumn(c.view)) return static_cast<std::uint32_t>(columns);
  const int cells = columns - (c.view.showOffsets ? offsetCells(c.file) : 0) - charGap(c.view);
  const int fit = cells / cellsPerShownByte(c.view);
  constexpr int kGroup = 8;
  // With ten offset cells, 132 columns fit 30 bytes and give 24, while 40 columns fit 7 and give
  // 7, since rounding down would leave 0. The floor of 1 keeps later divisions by the width valid.
  return static_cast<std::uint32_t>(fit >= kGroup ? fit / kGroup * kGroup : std::max(1, fit));
}

void changeLineWidth(DumpContext& c, std::uint32_t width) {
  DumpState& s = c.state;
  if (s.lineWidth == 0) s.lineWidth = 1;
  // The cursor's screen row must be taken with the old width. For width 16, top 256 and cursor 328
  // it is 4; at width 32 the cursor's line starts at 320, and the top becomes 320 - 4 * 32 = 192,
  // again four rows above.
  FileOffset row = (c.file.cursor - s.topOffset) / s.lineWidth;
  s.lineWidth = width;
  if (s.lineShift >= width) s.lineShift = 0;
  FileOffset ls = lineStart(s, c.file.cursor);
  s.topOffset = ls > row * width ? ls - row * width : FileOffset{0} - s.lineShift;
  c.view.firstColumn = 0;
}

void refreshGeometry(DumpContext& c) {
  DumpState& s = c.state;
  ViewedFile& f = c.file;
  if (s.widthFollowsScreen) {
    const std::uint32_t fitted = fittedLineWidth(c);
    if (fitted != s.lineWidth) changeLineWidth(c, fitted);
  }
  if (s.lineWidth == 0) s.lineWidth = 1;
  if (s.lineWidth <= s.lineShift) s.lineShift = 0;
  std::uint32_t rows = static_cast<std::uint32_t>(std::max(0, c.rows));
  // Whole lines, and no more than the file fills: with a last offset of 99 and 16-byte lines, a
  // 25-row pane counts 7 lines, or 112 bytes.
  s.screenBytes =
      static_cast<std::uint32_t>(std::min<FileOffset>(rows, f.lastOffset() / s.lineWidth + 1)) *
      s.lineWidth;
  c.view.visibleBytes = static_cast<std::int16_t>(visibleBytes(c));
  keepCursorOnScreen(c);
  // Set before the horizontal scroll, which cuts a hit at the end of this line and also needs the
  // visible bytes stored above.
  s.cursorLineStart = lineStart(s, f.cursor);
  s.cursorColumn = column(s, f.cursor);
  scrollHorizontally(c);
}

std::uint8_t byteColour(const ViewedFile& f, FileOffset b, const DumpColours& colours) {
  std::uint8_t attr = colours.text;
  if (f.block.state != BlockState::None && std::min(f.block.begin, f.block.end) <= b &&
      b <= std::max(f.block.begin, f.block.end))
    attr = colours.block;
  if (f.mark.start <= b && std::uint64_t{b} < std::uint64_t{f.mark.start} + f.mark.length)
    attr = colours.highlight;
  if (b == f.cursor) attr = colours.cursor;
  return attr;
}

void blankDumpRow(const DumpColours& colours, DumpRow& row, int cells) {
  const auto n = static_cast<std::size_t>(std::clamp(cells, 0, kDumpRowCells));
  std::fill_n(row.ch.begin(), n, ' ');
  std::fill_n(row.attr.begin(), n, colours.text);
}

void formatDumpRow(DumpContext& c, FileOffset a, const DumpColours& colours, DumpRow& row) {
  const int cells = std::clamp(c.columns, 0, kDumpRowCells);
  blankDumpRow(colours, row, cells);
  const DumpState& s = c.state;
  const std::uint64_t end = biased(s, c.file.size());
  int start = 0;
  if (c.view.showOffsets) {
    start = offsetCells(c.file);
    if (biased(s, a) < end) {
      bool negative = beforeZero(s, a);
      row.ch[0] = negative ? '-' : ' ';
      // On a shifted first line the number is the distance to offset 0: a shift of 3 prints a
      // minus sign and then 3 with leading zeros.
      putHex(row, 1, start - 2, negative ? FileOffset{0} - a : a);
      row.ch[start - 1] = ':';
    }
  }
  const std::uint32_t h = static_cast<std::uint16_t>(c.view.firstColumn);
  const std::uint64_t first = biased(s, a) + h;
  std::uint32_t count = static_cast<std::uint16_t>(c.view.visibleBytes);
  // Worked out again from the row's own cells, so that a visible count left from a wider screen
  // cannot draw bytes past the row's end.
  const int room = std::max(0, cells - start - charGap(c.view)) / cellsPerShownByte(c.view);
  count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(room));
  // The characters stand at the same column on every row, the last too.
  const int chars = start + 3 * static_cast<int>(count) + charGap(c.view);
  if (first >= end) count = 0;
  else if (end - first < count) count = static_cast<std::uint32_t>(end - first);
  if (c.view.cellsPerByte == 3) formatHex(c, start, a + h, count, colours, row);
  else formatAscii(c, start, a + h, count, colours, row);
  if (hasCharColumn(c.view)) formatAscii(c, chars, a + h, count, colours, row);
  // A zero byte is an empty cell.
  std::replace(row.ch.begin(), row.ch.begin() + cells, std::uint8_t{0}, std::uint8_t{' '});
}

std::string leftSideField(const DumpView& v) {
  char text[32];
  unsigned h = static_cast<std::uint16_t>(v.firstColumn);
  std::snprintf(text, sizeof text, " %5u/%4.4X", h, h);
  return text;
}

std::string rightSideField(const DumpState& s) {
  char text[32];
  std::snprintf(text, sizeof text, "%5lu/%4.4lX ", static_cast<unsigned long>(s.lineWidth),
                static_cast<unsigned long>(s.lineWidth));
  return text;
}

std::uint8_t leftTriangle(const DumpView& v) { return v.firstColumn != 0 ? 0x11 : ' '; }

std::uint8_t rightTriangle(const DumpState& s, const DumpView& v) {
  std::uint32_t shown = static_cast<std::uint16_t>(v.firstColumn) +
                        static_cast<std::uint32_t>(static_cast<std::uint16_t>(v.visibleBytes));
  return shown < s.lineWidth ? 0x10 : ' ';
}

namespace {
int bytesStart(const DumpContext& c) { return c.view.showOffsets ? offsetCells(c.file) : 0; }
int charsStart(const DumpContext& c) {
  return bytesStart(c) + std::max<int>(1, c.view.cellsPerByte) * c.view.visibleBytes +
         charGap(c.view);
}
}  // namespace

bool inCharColumn(const DumpContext& c, int col) {
  return hasCharColumn(c.view) && col >= charsStart(c);
}

int byteCellColumn(const DumpContext& c, std::uint32_t index, bool characters) {
  const int i = static_cast<int>(index);
  if (characters && hasCharColumn(c.view)) return charsStart(c) + i;
  return bytesStart(c) + i * std::max<int>(1, c.view.cellsPerByte);
}

// Undoes the layout of formatDumpRow. With ten offset cells and 16 hex bytes the characters start
// at 10 + 48 + 1 = 59, so column 60 gives byte 1, and column 17 gives (17 - 10) / 3 = 2.
std::optional<FileOffset> byteAt(const DumpContext& c, int row, int col) {
  const DumpState& s = c.state;
  const int start = c.view.showOffsets ? offsetCells(c.file) : 0;
  const int cells = std::max<int>(1, c.view.cellsPerByte);
  const std::uint32_t visible = static_cast<std::uint16_t>(c.view.visibleBytes);
  if (row < 0 || row >= c.rows || col < start) return std::nullopt;
  std::uint32_t i = static_cast<std::uint32_t>((col - start) / cells);
  const int chars = start + cells * static_cast<int>(visible) + charGap(c.view);
  if (hasCharColumn(c.view) && col >= chars) i = static_cast<std::uint32_t>(col - chars);
  // In that layout column 58, the gap, divides to 16 and is refused here, as is a column right of
  // the characters.
  if (i >= visible) return std::nullopt;
  const FileOffset b = s.topOffset + static_cast<FileOffset>(row) * s.lineWidth +
                       static_cast<std::uint16_t>(c.view.firstColumn) + i;
  if (beforeZero(s, b) || biased(s, b) >= biased(s, c.file.size())) return std::nullopt;
  return b;
}

void centreOn(DumpContext& c, FileOffset a) {
  DumpState& s = c.state;
  std::uint32_t rows = static_cast<std::uint32_t>(std::max(0, c.rows));
  FileOffset ls = lineStart(s, a);
  // With 20 rows of 16 bytes, offset 1024 puts the top at 1024 - 160 = 864, ten rows above. Nearer
  // the start there are too few lines for that, so the view begins at the first one.
  if (biased(s, ls) > s.lineShift + (rows * s.lineWidth) / 2)
    s.topOffset = ls - (rows / 2) * s.lineWidth;
  else s.topOffset = FileOffset{0} - s.lineShift;
  std::uint32_t v = static_cast<std::uint16_t>(c.view.visibleBytes);
  std::uint32_t col = column(s, a);
  // The window starts at the wanted column unless it would then run past the line's end; in that
  // case it ends with the line.
  c.view.firstColumn = static_cast<std::int16_t>(col + v < s.lineWidth ? col : s.lineWidth - v);
}

}  // namespace bwx
