#include "definitions/def_pane.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/text_helpers.h"
#include "core/program.h"
#include "layout/redraw.h"

namespace bwx {

namespace {

// The current line always names a line of the text (0 when it has none),
// whatever an error entry or another view handed in.
void keepCurrentOnText(DefText& dt) {
  const int last = std::max<int>(dt.lineCount - 1, 0);
  dt.currentLine = static_cast<std::int16_t>(std::clamp<int>(dt.currentLine, 0, last));
}

void keepCurrentInView(DefText& dt, int height) {
  if (dt.currentLine < dt.topLine) dt.topLine = dt.currentLine;
  if (height > 0 && dt.topLine + height <= dt.currentLine)
    dt.topLine = static_cast<std::int16_t>(dt.currentLine - height + 1);
  if (dt.topLine < 0) dt.topLine = 0;
}

void drawSideFields(Program& p) {
  const DefText& dt = p.defText;
  char left[32], right[32];
  std::snprintf(left, sizeof left, "%5u %u.%.2u", static_cast<unsigned>(dt.length),
                dt.version / 100u, dt.version % 100u);
  const char state = "!|*/"[(dt.testMode ? 0 : 2) + (dt.changed ? 0 : 1)];
  const unsigned current = dt.lineCount == 0 ? 0u : static_cast<unsigned>(dt.currentLine) + 1u;
  std::snprintf(right, sizeof right, "%5u%c%-5u", current, state,
                static_cast<unsigned>(dt.lineCount));
  drawPaneSideFields(p, ViewMode::DefFile, left, right);
}

}  // namespace

void drawDefinitionPane(Program& p, int line) {
  DefText& dt = p.defText;
  const Pane& pane = p.layout.pane(ViewMode::DefFile);
  Screen& s = p.console.screen;
  if (line >= 0) dt.currentLine = static_cast<std::int16_t>(std::min<int>(line, 0x7FFF));
  keepCurrentOnText(dt);
  if (line >= 0) centreOnLine(p, dt.currentLine);
  keepCurrentInView(dt, pane.height);
  const int width = s.columns();
  for (int r = 0; r < pane.height; ++r) {
    const int n = dt.topLine + r;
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
    const PaneRole role = n == dt.currentLine ? PaneRole::Cursor : PaneRole::Text;
    s.putField(row, 0, text.data(), width, pane.colour(role));
  }
  drawSideFields(p);
}

int centreOnLine(Program& p, int line) {
  DefText& dt = p.defText;
  const int height = p.layout.pane(ViewMode::DefFile).height;
  int top = line > height / 2 ? line - height / 2 : 0;
  if (top + height > dt.lineCount) top = dt.lineCount - height;
  // A text shorter than the pane starts at its first row.
  dt.topLine = static_cast<std::int16_t>(std::max(top, 0));
  return line;
}

void installDefinitionPane(Program& program) {
  program.drawers.definitionPane = [](Program& p, int line) { drawDefinitionPane(p, line); };
}

}  // namespace bwx
