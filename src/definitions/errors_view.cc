#include "definitions/errors_view.h"

#include <cstdio>
#include <string>

#include "config/help_window.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "core/program.h"
#include "fileio/undo_command.h"
#include "core/view_handlers.h"
#include "core/view_switch.h"
#include "layout/layout.h"
#include "layout/redraw.h"

namespace bwx {
namespace {

void keepSelectionInView(ErrorList& e, int height) {
  if (e.currentError < e.errorTop) e.errorTop = e.currentError;
  if (height > 0 && e.errorTop + height <= e.currentError)
    e.errorTop = static_cast<std::int16_t>(e.currentError - height + 1);
  if (e.errorTop < 0) e.errorTop = 0;
}

void drawSideFields(Program& p) {
  const ErrorList& e = p.defText.errors;
  const unsigned current = e.errorCount == 0 ? 0u : static_cast<unsigned>(e.currentError) + 1u;
  char right[32];
  std::snprintf(right, sizeof right, "%5u/%-5u", current, static_cast<unsigned>(e.errorCount));
  drawPaneSideFields(p, ViewMode::ErrorsView, "", right);
}

int selectedErrorLine(const Program& p) {
  const ErrorList& e = p.defText.errors;
  if (e.errorCount == 0 || e.currentError < 0 || e.currentError >= e.errorCount) return -1;
  return e.entries[e.currentError].line;
}

bool isMovementKey(KeyCode k) {
  switch (k) {
    case key::HOME: case key::UP: case key::PGUP: case key::END: case key::DOWN:
    case key::PGDOWN:
      return true;
    default: return false;
  }
}

void errorsKey(Program& p, KeyCode k) {
  ErrorList& e = p.defText.errors;
  const int height = p.layout.pane(ViewMode::ErrorsView).height;
  if (isMovementKey(k)) {
    if (e.errorCount > 0)
      e.currentError = moveListCursor(k, e.errorTop, e.currentError, e.errorCount, height);
    return;
  }
  switch (k) {
    case key::CTRLHOME: e.currentError = 0; return;
    case key::CTRLEND:
      if (e.errorCount > 0) e.currentError = static_cast<std::int16_t>(e.errorCount - 1);
      return;
    case key::ENTER: case key::F3:
      // The editor starts on the entry's line, which the full redraw made
      // its current line, and edits it at once.
      p.currentMode = ViewMode::DefFile;
      p.console.keyboard.pushKey(key::F3);
      return;
    case key::ALTF5: case key::ALTF6: case key::ALTF9:
      layoutCommand(p, ViewMode::ErrorsView, k);
      return;
    case key::ALTH: case key::F1: showHelp(p, helpSectionName(ViewMode::ErrorsView)); return;
    case key::BACKTAB: case key::CTRLBACKSPACE: return;
    default: break;
  }
  if (auto way = undoKeyWay(k)) {
    (void)undoLastCommand(p.viewedFile, p.undo, *way);  // the outcome has been shown
    return;
  }
  if (isViewSwitchKey(k)) p.currentMode = nextViewMode(p, ViewMode::ErrorsView, k);
}

}  // namespace

void drawErrorsPane(Program& p) {
  ErrorList& e = p.defText.errors;
  const DefText& dt = p.defText;
  const bool active = p.currentMode == ViewMode::ErrorsView;
  if (p.currentMode == ViewMode::DefFile && e.errorCount > 0)
    e.currentError = static_cast<std::int16_t>(e.errorIndexAtLine(dt.currentLine, e.currentError));
  const Pane& pane = p.layout.pane(ViewMode::ErrorsView);
  keepSelectionInView(e, pane.height);
  Screen& s = p.console.screen;
  const int width = s.columns();
  for (int r = 0; r < pane.height; ++r) {
    const int i = e.errorTop + r;
    const int row = pane.top + 1 + r;
    if (i >= e.errorCount) {
      s.fillCells(row, 0, width, ' ', pane.colour(PaneRole::Text));
      continue;
    }
    const bool selected =
        i == e.currentError && (active || e.entries[i].line == dt.currentLine);
    const std::string text = errorEntryText(e.entries[i], width);
    s.putLine(row, 0, text, width, ' ',
              pane.colour(selected ? PaneRole::Cursor : PaneRole::Text));
  }
  drawSideFields(p);
}

void installErrorsPane(Program& program) {
  PaneDrawers& d = program.drawers;
  d.errorsPane = [](Program& p) { drawErrorsPane(p); };
  d.errorCount = [](const Program& p) { return static_cast<int>(p.defText.errors.errorCount); };
  d.selectedErrorLine = [](const Program& p) { return selectedErrorLine(p); };
}

void errorsView(Program& p) {
  while (p.currentMode == ViewMode::ErrorsView) {
    drawErrorsPane(p);
    redrawAll(p);
    errorsKey(p, waitKey(p.console, &p.console.bars.errors));
  }
}

}  // namespace bwx
