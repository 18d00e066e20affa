/*
 * Lays out lines of the structure pane as strings with one character per screen column. A data row
 * starts as blanks; the prefix from rowPrefix goes in at column 0, then elementRowLine or
 * splitRowLine adds the two markers and the elements between them. Both first move firstShown so
 * that the current element comes into view, and because RowScroll holds that field by reference,
 * the caller's scroll position moves with it. Remark lines have no prefix, markers or scrolling,
 * just expanded text.
 */
#include "structure/structure_view_row.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text_helpers.h"

namespace bwx {

int RowGeometry::avail() const {
  // The 2 added to the digits stands for the blank before and the colon behind them, the last 2
  // for the markers. With the default geometry this is 80 - 10 - 16 - 2 = 52: the left marker is
  // at column 26, the elements fill 27 to 78 and the right marker is at 79. A narrow screen can
  // make the result negative, so the row builders clamp it to 0.
  return columns - (offsetMode == OffsetMode::None ? 0 : offsetDigits + 2) - captionWidth - 2;
}

int RowGeometry::markerColumn() const {
  return (offsetMode == OffsetMode::None ? 0 : offsetDigits + 2) + captionWidth;
}

std::string expandTabsTo(std::string_view text, std::size_t limit) {
  // A plain loop: find_first_of asks memchr once for every character.
  std::size_t end = 0;
  while (end < text.size() && text[end] != '\0' && text[end] != '\r' && text[end] != '\n') ++end;
  return expandTabs(text.substr(0, end), limit);
}

namespace {

// Places text into the line from column on, never over the last column
// (the right marker's place); NULs show as blanks.
void place(std::string& line, int column, std::string_view text) {
  const int stop = static_cast<int>(line.size()) - 1;
  for (std::size_t k = 0; k < text.size() && column + static_cast<int>(k) < stop; ++k) {
    if (column + static_cast<int>(k) < 0) continue;
    line[column + k] = text[k] == '\0' ? ' ' : text[k];
  }
}

std::string blankLine(int columns) { return std::string(static_cast<std::size_t>(columns), ' '); }

}  // namespace

RowLine remarkRowLine(std::string_view text, int columns) {
  RowLine r;
  r.cells = blankLine(columns);
  // The limit keeps shown no longer than the line, which std::copy relies on because it checks no
  // bounds.
  const std::string shown = expandTabsTo(text, static_cast<std::size_t>(columns));
  std::copy(shown.begin(), shown.end(), r.cells.begin());
  r.valueColumn = 0;
  r.cursorWidth = columns;
  return r;
}

void appendOffsetField(std::string& out, int digits, FileOffset offset) {
  // " %0*lX:" without printf: every row of a long batch layout has one.
  char hex[16];
  int n = 0;
  // Digits are collected lowest first and written out backwards below. Testing n == 0 gives offset
  // 0 its one digit. Offset 0x1A3 with 8 digits collects "3A1", gets five zeros in front and ends
  // as " 000001A3:".
  for (FileOffset v = offset; n == 0 || v != 0; v >>= 4) hex[n++] = kHexDigits[v & 15];
  out += ' ';
  out.append(static_cast<std::size_t>(std::max(digits - n, 0)), '0');
  while (n > 0) out += hex[--n];
  out += ':';
}

bool isPlainCaption(std::string_view caption) {
  return std::none_of(caption.begin(), caption.end(),
                      [](char c) { return c == '\t' || c == '\0' || c == '\r' || c == '\n'; });
}

std::string rowPrefix(const RowGeometry& g, FileOffset shownOffset, std::string_view caption) {
  std::string out;
  out.reserve(static_cast<std::size_t>(g.offsetDigits + std::max(g.captionWidth, 0) + 2));
  if (g.offsetMode != OffsetMode::None) appendOffsetField(out, g.offsetDigits, shownOffset);
  if (g.captionWidth > 0) {
    const auto width = static_cast<std::size_t>(g.captionWidth);
    // Captions are right-aligned. This branch spares plain ones the expansion; the other needs its
    // result cut to width, or the unsigned width - cap.size() would wrap round.
    if (caption.size() <= width && isPlainCaption(caption)) {
      out.append(width - caption.size(), ' ');
      out += caption;
    } else {
      const std::string cap = expandTabsTo(caption, width);
      out.append(width - cap.size(), ' ');
      out += cap;
    }
  }
  return out;
}

RowLine elementRowLine(const RowGeometry& g, std::string prefix, RowScroll s, int width,
                       const ElementFormatter& format) {
  RowLine r;
  r.cells = blankLine(g.columns);
  place(r.cells, 0, prefix);
  const int marker = g.markerColumn();
  const int first = marker + 1;
  const std::uint32_t w = static_cast<std::uint32_t>(std::max(width, 1));
  // Whole elements that fit, but at least 1 so that the scrolling below has a step to work with:
  // 52 columns at width 5 give 10.
  const std::uint32_t n =
      std::max<std::uint32_t>(static_cast<std::uint32_t>(std::max(g.avail(), 0)) / w, 1);

  s.firstShown = std::min(s.firstShown, s.currentElement);
  // Scrolls just far enough to make the current element the last one shown: with n = 10 and
  // element 12 current, firstShown goes from 0 to 3.
  if (n < s.count && s.currentElement >= s.firstShown + n) s.firstShown = s.currentElement - n + 1;
  r.cells[marker] = s.firstShown > 0 ? kLeftMarker : kEdgeMarker;

  char text[kElementTextRoom + 1];
  std::uint32_t i = s.firstShown;
  int column = first;
  // An element is drawn only if its last cell lies before the right marker. The loop leaves i at
  // the first element not drawn, which decides the right marker afterwards.
  for (; i < s.count && column + static_cast<int>(w) < g.columns;
       ++i, column += static_cast<int>(w)) {
    text[0] = '\0';
    // A refused element keeps its blanks, and the column still advances, so those after it stay in
    // place.
    if (!format(i, text)) continue;
    text[kElementTextRoom] = '\0';
    place(r.cells, column, std::string_view(text, std::strlen(text)));
  }
  r.cells[g.columns - 1] = i < s.count ? kRightMarker : kEdgeMarker;
  const std::uint32_t behind = s.currentElement - s.firstShown;
  r.valueColumn = first + static_cast<int>(std::min<std::uint32_t>(behind, n) * w);
  r.cursorWidth = static_cast<int>(w);
  return r;
}

RowLine splitRowLine(const RowGeometry& g, std::string prefix, RowScroll s,
                     const SplitText& split) {
  RowLine r;
  r.cells = blankLine(g.columns);
  place(r.cells, 0, prefix);
  const int marker = g.markerColumn();
  const int first = marker + 1;
  const std::uint32_t avail = static_cast<std::uint32_t>(std::max(g.avail(), 0));
  const auto& col = split.columns;
  const std::uint32_t parts = static_cast<std::uint32_t>(col.size()) - 1;
  // With an empty col the subtraction above wraps to a huge parts, so emptiness is tested before
  // parts is used.
  if (col.empty() || s.count == 0 || parts == 0) {
    r.cells[marker] = kEdgeMarker;
    r.cells[g.columns - 1] = kEdgeMarker;
    r.valueColumn = first;
    return r;
  }
  const std::uint32_t count = std::min(s.count, parts);
  const std::uint32_t current = std::min(s.currentElement, count - 1);

  // The first part shown moves right until the end of the current one fits. With columns 0, 4, 9,
  // 12, avail 8 and part 2 current, 0 + 8 falls short of 12 but 4 + 8 reaches it, so firstShown
  // becomes 1.
  s.firstShown = std::min(s.firstShown, current);
  while (col[s.firstShown] + avail < col[current + 1]) ++s.firstShown;
  r.cells[marker] = s.firstShown > 0 ? kLeftMarker : kEdgeMarker;

  const std::uint32_t origin = col[s.firstShown];
  const std::string_view text(split.text);
  // Bit by bit, each part is one character, so a single slice fills the space. Otherwise parts go
  // in whole, and one that would run past avail is left out instead of showing a shortened number.
  if (split.bitByBit) {
    if (origin < text.size()) place(r.cells, first, text.substr(origin, avail));
  } else {
    for (std::uint32_t i = s.firstShown; i < count && col[i + 1] - origin <= avail; ++i) {
      if (col[i] >= text.size()) break;
      place(r.cells, first + static_cast<int>(col[i] - origin),
            text.substr(col[i], static_cast<std::size_t>(col[i + 1] - col[i])));
    }
  }
  r.cells[g.columns - 1] = col[count] - origin > avail ? kRightMarker : kEdgeMarker;
  r.valueColumn = first + static_cast<int>(col[current] - origin);
  r.cursorWidth = static_cast<int>(col[current + 1] - col[current]);
  return r;
}

}  // namespace bwx
