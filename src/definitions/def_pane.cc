#include "definitions/def_pane.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/text_helpers.h"
#include "console/screen.h"
#include "definitions/def_text.h"
#include "layout/frame.h"

namespace bwx {

namespace {

struct ShownLines {
  int current = 0;
  int top = 0;
};

// The current line always names a line of the text (0 when it has none),
// whatever an error entry or another view handed in; the pane scrolls as
// little as it must to show it.
ShownLines shownLines(const DefText& dt, int height) {
  const int last = std::max<int>(dt.lineCount - 1, 0);
  ShownLines s{std::clamp<int>(dt.currentLine, 0, last), dt.topLine};
  if (s.current < s.top) s.top = s.current;
  if (height > 0 && s.top + height <= s.current) s.top = s.current - height + 1;
  if (s.top < 0) s.top = 0;
  return s;
}

void drawSideFields(Screen& s, const Pane& pane, PaneState state, const DefText& dt, int current) {
  char left[32], right[32];
  std::snprintf(left, sizeof left, "%5u %u.%.2u", static_cast<unsigned>(dt.length),
                dt.version / 100u, dt.version % 100u);
  const char mark = "!|*/"[(dt.testMode ? 0 : 2) + (dt.changed ? 0 : 1)];
  const unsigned shown = dt.lineCount == 0 ? 0u : static_cast<unsigned>(current) + 1u;
  std::snprintf(right, sizeof right, "%5u%c%-5u", shown, mark, static_cast<unsigned>(dt.lineCount));
  drawPaneSideFields(s, pane, state, left, right);
}

}  // namespace

void drawDefinitionPane(Screen& s, const Pane& pane, PaneState state, const DefText& dt) {
  const ShownLines shown = shownLines(dt, pane.height);
  const int width = s.columns();
  for (int r = 0; r < pane.height; ++r) {
    const int n = shown.top + r;
    const int row = pane.top + 1 + r;
    if (n >= dt.lineCount) {
      s.fillCells(row, 0, width, ' ', pane.colour(PaneRole::Text));
      continue;
    }
    // A line shows up to a 0 byte it may hold, as the stored text ends there.
    const std::string_view stored = dt.line(n);
    std::string text =
        expandTabs(stored.substr(0, stored.find('\0')), static_cast<std::size_t>(width));
    text.resize(static_cast<std::size_t>(width), ' ');
    const PaneRole role = n == shown.current ? PaneRole::Cursor : PaneRole::Text;
    s.putField(row, 0, text.data(), width, pane.colour(role));
  }
  drawSideFields(s, pane, state, dt, shown.current);
}

void keepDefLineInView(DefText& dt, int height) {
  const ShownLines shown = shownLines(dt, height);
  dt.currentLine = static_cast<std::int16_t>(shown.current);
  dt.topLine = static_cast<std::int16_t>(shown.top);
}

void selectDefLine(DefText& dt, int height, int line) {
  // The lines of an included file are not the editor's to show.
  if (line >= dt.lineCount) return;
  dt.currentLine = static_cast<std::int16_t>(std::min<int>(line, 0x7FFF));
  keepDefLineInView(dt, height);
  centreOnLine(dt, height, dt.currentLine);
  keepDefLineInView(dt, height);
}

int centreOnLine(DefText& dt, int height, int line) {
  int top = line > height / 2 ? line - height / 2 : 0;
  if (top + height > dt.lineCount) top = dt.lineCount - height;
  // A text shorter than the pane starts at its first row.
  dt.topLine = static_cast<std::int16_t>(std::max(top, 0));
  return line;
}

}  // namespace bwx
