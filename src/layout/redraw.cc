/*
 * Brings the screen up to date around the pane the current view has drawn: the program's title
 * line, the panes' title lines and side fields, and the panes of the other views. redrawAll
 * settles a pending resize and the file cursor first, since the steps after it read the layout and
 * that cursor. Pane contents come from the drawers registered in Program, and a blank pane stands
 * in for an unregistered one. The current view mode and the remembered dump kind decide which
 * panes appear.
 */
#include "layout/redraw.h"

#include <algorithm>
#include <cstdio>

#include "core/program.h"
#include "fileio/offset_text.h"
#include "layout/resize.h"

namespace bwx {
namespace {

constexpr std::uint8_t kTitleFill = 0xB1;  // ▒
constexpr char kActiveRule = '\xCD';      // ═
constexpr char kInactiveRule = '\xC4';    // ─
constexpr int kSideWidth = 11;

bool isDump(ViewMode m) { return m == ViewMode::AsciiDump || m == ViewMode::HexDump; }

// With no query registered the count is 0, so the structure pane keeps the bottom area while the
// definition view is current.
int errorCount(const Program& p) { return p.drawers.errorCount ? p.drawers.errorCount(p) : 0; }

// Guards the structure view's numbers: they are used only while that view is current and its
// layout reported no error.
bool structureLaidOut(const Program& p) {
  return p.currentMode == ViewMode::StructureView && p.structure.layoutError == 0;
}

void drawDefinitionPane(Program& p, int line) {
  if (p.drawers.definitionPane)
    p.drawers.definitionPane(p, line);
  else
    drawBlankPane(p, ViewMode::DefFile);
}

void drawBottomPane(Program& p, ViewMode mode) {
  if (mode == ViewMode::ErrorsView && p.drawers.errorsPane)
    p.drawers.errorsPane(p);
  else if (mode == ViewMode::StructureView && p.drawers.structurePane)
    p.drawers.structurePane(p);
  else
    drawBlankPane(p, mode);
}

// Goes by the remembered dump kind, because the current view is not a dump when this is called.
void drawDumpPane(Program& p) {
  if (p.drawers.dumpPane)
    p.drawers.dumpPane(p, p.rememberedDump);
  else
    drawBlankPane(p, p.rememberedDump);
}

// The panes of the views that are not current, for each current view.
void drawOtherPanes(Program& p) {
  // Two panes share the bottom area. The choice made here has to agree with drawPaneTitles, or a
  // title would stand over the other pane's rows.
  switch (p.currentMode) {
    case ViewMode::AsciiDump:
    case ViewMode::HexDump:
      drawDefinitionPane(p, -1);
      drawBottomPane(p, ViewMode::StructureView);
      break;
    case ViewMode::DefFile:
      drawDumpPane(p);
      drawBottomPane(p, errorCount(p) > 0 ? ViewMode::ErrorsView : ViewMode::StructureView);
      break;
    case ViewMode::StructureView: {
      drawDumpPane(p);
      // After a layout error there is no row to follow, so the definition pane stays where it
      // stands.
      bool follow = p.structure.layoutError == 0 && p.drawers.currentRowLine;
      drawDefinitionPane(p, follow ? p.drawers.currentRowLine(p) : -1);
      break;
    }
    case ViewMode::ErrorsView:
      drawDumpPane(p);
      drawDefinitionPane(p, p.drawers.selectedErrorLine ? p.drawers.selectedErrorLine(p) : -1);
      break;
    default: break;
  }
}

}  // namespace

void redrawAll(Program& p) {
  // The view drew its pane into the screen of the old size: draw it again.
  if (adoptPendingResize(p)) drawPane(p, p.currentMode);
  // Has to come before the title line, which prints the file cursor this call moves.
  if (structureLaidOut(p) && p.drawers.markCurrentElement) p.drawers.markCurrentElement(p);
  drawTitleLine(p);
  drawPaneTitles(p);
  // A zoomed pane takes over the rows of the others, so drawing them now would overwrite it.
  if (p.layout.zoomed()) return;
  drawOtherPanes(p);
}

std::string titleLineText(const Program& p) {
  const unsigned long cursor = p.viewedFile.cursor, size = p.viewedFile.fileSize;
  // The fields are as wide as the file's offsets and size can get, so the
  // line keeps its place while the cursor moves and the file grows.
  const int digits = offsetDigits(p.viewedFile.lastOffset);
  // The extra column keeps a blank in front of the right-aligned size.
  const int sizeField = sizeDigits(digits) + 1;
  char text[128];
  // All three formats start the cursor offset at column 25: 9 + 16 columns for a split field, 19 +
  // 6 for element and count of up to nine digits, 25 blanks otherwise. The ten columns after the
  // offset hold the bracketed local offset or blanks, so the line does not shift between views.
  if (structureLaidOut(p) && p.drawers.structureTitle) {
    StructureTitle t = p.drawers.structureTitle(p);
    const unsigned long local = t.localOffset;
    if (t.splitField)
      std::snprintf(text, sizeof text, " %-8.8s                %0*lX(%8.8lX)%*lu",
                    t.partInfo.c_str(), digits, cursor, local, sizeField, size);
    else
      std::snprintf(text, sizeof text, "%9lu/%-9lu      %0*lX(%8.8lX)%*lu",
                    static_cast<unsigned long>(p.titleElement) + 1,
                    static_cast<unsigned long>(t.count), digits, cursor, local, sizeField, size);
  } else {
    std::snprintf(text, sizeof text, "%25s%0*lX%10s%*lu", "", digits, cursor, "", sizeField, size);
  }
  return text;
}

void drawTitleLine(Program& p) {
  std::string text = titleLineText(p);
  text += " \xBA";
  text += productLabel();
  Screen& s = p.console.screen;
  s.putLine(0, 0, text, s.columns(), kTitleFill, p.console.colours[Role::TitleLine]);
}

void drawPaneTitles(Program& p) {
  const ViewMode cur = p.currentMode;
  auto state = [](bool active) { return active ? PaneState::Active : PaneState::Inactive; };
  if (p.layout.zoomed()) {
    drawPaneTitle(p, p.layout.zoomedMode(), PaneState::Active);
    return;
  }
  // Both dumps use the top area, so one title serves them and is active for either kind.
  drawPaneTitle(p, p.rememberedDump, state(isDump(cur)));
  drawPaneTitle(p, ViewMode::DefFile, state(cur == ViewMode::DefFile));
  if (cur == ViewMode::ErrorsView || (cur == ViewMode::DefFile && errorCount(p) > 0))
    drawPaneTitle(p, ViewMode::ErrorsView, state(cur == ViewMode::ErrorsView));
  else
    drawPaneTitle(p, ViewMode::StructureView, state(cur == ViewMode::StructureView));
}

void drawPaneTitle(Program& p, ViewMode mode, PaneState state) {
  Screen& s = p.console.screen;
  const int cols = s.columns();
  const bool active = state == PaneState::Active;
  std::string_view title = paneTitle(p, mode);
  const int n = static_cast<int>(title.size());
  // The limit leaves room for two brackets and a rule character at each end. On 80 columns a
  // 60-character name shows 54: start is (80 - 54) / 2 - 1 - 11 = 1, so '<' is at 1, the text at 2
  // to 55 and ']' at 56 of a 58-character rule.
  const int shown = std::min(n, cols - 26);
  std::string line(static_cast<std::size_t>(cols - 22), active ? kActiveRule : kInactiveRule);
  // Centred on the screen, not on the rule, which starts at column 11.
  const int start = (cols - shown) / 2 - 1 - kSideWidth;
  line[start] = n > shown ? '<' : '[';
  // Replaces as many characters as it inserts, so the rule keeps its width. A name that is too
  // long loses its beginning, not its end.
  line.replace(start + 1, shown, title.substr(n - shown));
  line[start + 1 + shown] = ']';
  const Pane& pane = p.layout.pane(mode);
  const int row = p.layout.zoomed() ? 1 : pane.top;
  s.putLine(row, kSideWidth, line, cols - 22, ' ',
            pane.colour(active ? PaneRole::TitleOn : PaneRole::TitleOff));
}

void drawPaneSideFields(Program& p, ViewMode mode, std::string_view left,
                        std::string_view right) {
  Screen& s = p.console.screen;
  const Pane& pane = p.layout.pane(mode);
  const ScreenAttribute colour =
      pane.colour(mode == p.currentMode ? PaneRole::TitleOn : PaneRole::TitleOff);
  // Cutting and then padding gives exactly eleven characters, so a short text also wipes what a
  // longer one left.
  auto field = [](std::string_view text) {
    std::string f(text.substr(0, kSideWidth));
    f.resize(kSideWidth, ' ');
    return f;
  };
  s.putPadded(pane.top, 0, field(left).c_str(), kSideWidth, kSideWidth, ' ', colour);
  s.putPadded(pane.top, s.columns() - kSideWidth, field(right).c_str(), kSideWidth, kSideWidth,
              ' ', colour);
}

void setTitleElement(Program& p, std::uint32_t n) { p.titleElement = n; }

// Returns a view, not a copy: use it before the name it refers to changes.
std::string_view paneTitle(const Program& p, ViewMode mode) {
  switch (mode) {
    case ViewMode::AsciiDump:
    case ViewMode::HexDump: return p.viewedName;
    case ViewMode::DefFile: return p.defText.fileName;
    default: return p.layout.pane(mode).title;
  }
}

// Draws the very mode asked for, where drawDumpPane goes by the remembered kind; redrawAll relies
// on this to restore the current view after a resize.
void drawPane(Program& p, ViewMode mode) {
  switch (mode) {
    case ViewMode::AsciiDump:
    case ViewMode::HexDump:
      if (p.drawers.dumpPane) p.drawers.dumpPane(p, mode); else drawBlankPane(p, mode);
      break;
    case ViewMode::DefFile: drawDefinitionPane(p, -1); break;
    case ViewMode::StructureView:
    case ViewMode::ErrorsView: drawBottomPane(p, mode); break;
    default: break;
  }
}

void drawBlankPane(Program& p, ViewMode mode) {
  Screen& s = p.console.screen;
  const Pane& pane = p.layout.pane(mode);
  // An unset height of -1 draws no rows, only the side fields.
  for (int r = 0; r < pane.height; ++r)
    s.fillCells(pane.top + 1 + r, 0, s.columns(), ' ', pane.colour(PaneRole::Text));
  drawPaneSideFields(p, mode, {}, {});
}

}  // namespace bwx
