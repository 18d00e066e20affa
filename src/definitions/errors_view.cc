/*
 * Lets the user walk the compiler's error list and keeps the definition editor's line in step with
 * it. Movement keys and clicks on an entry end in select, which stores the selection and scroll
 * position in the shared DefText and moves the editor to the entry's line; followDefLine works the
 * other way, from the editor's line to an entry. drawPane only reads that state, so it can also
 * paint the pane while another one is active. run loops until a command changes the current view
 * mode, which is how Enter, F3 and the view switch keys leave.
 */
#include "definitions/errors_view.h"

#include <cstdio>
#include <string>

#include "config/help_window.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "definitions/def_pane.h"
#include "definitions/def_text.h"
#include "fileio/undo_command.h"
#include "layout/frame.h"

namespace bwx {
namespace {

// The first entry the pane shows: the stored one, moved as little as it
// must to show the selection.
int shownTop(const ErrorList& e, int height) {
  int top = e.errorTop;
  if (e.currentError < top) top = e.currentError;
  // With 5 rows, top 0 and entry 7 selected, top becomes 3 and the rows show entries 3 to 7. A
  // pane of height 0 skips this step, having no row for the selection.
  if (height > 0 && top + height <= e.currentError) top = e.currentError - height + 1;
  return top < 0 ? 0 : top;
}

void keepSelectionInView(ErrorList& e, int height) {
  e.errorTop = static_cast<std::int16_t>(shownTop(e, height));
}

void drawSideFields(Screen& s, const Pane& pane, PaneState state, const ErrorList& e) {
  // Counted from 1 for the user, so entry 0 of 4 reads 1/4; an empty list reads 0/0.
  const unsigned current = e.errorCount == 0 ? 0u : static_cast<unsigned>(e.currentError) + 1u;
  char right[32];
  std::snprintf(right, sizeof right, "%5u/%-5u", current, static_cast<unsigned>(e.errorCount));
  drawPaneSideFields(s, pane, state, "", right);
}

// Answers -1 for an empty list or an index outside it, which select takes to mean that there is no
// line to go to.
int selectedErrorLine(const ErrorList& e) {
  if (e.errorCount == 0 || e.currentError < 0 || e.currentError >= e.errorCount) return -1;
  return e.entries[e.currentError].line;
}

bool isMovementKey(KeyCode k) {
  switch (k) {
    case key::HOME:
    case key::UP:
    case key::PGUP:
    case key::END:
    case key::DOWN:
    case key::PGDOWN: return true;
    default: return false;
  }
}

}  // namespace

void followDefLine(DefText& dt, int height) {
  ErrorList& e = dt.errors;
  if (e.errorCount == 0) return;
  e.currentError = static_cast<std::int16_t>(e.errorIndexAtLine(dt.currentLine, e.currentError));
  keepSelectionInView(e, height);
}

void ErrorsViewer::select(int entry) {
  ErrorList& e = defText_.errors;
  const Layout& layout = frame_.layout();
  e.currentError = static_cast<std::int16_t>(entry);
  keepSelectionInView(e, layout.pane(ViewMode::ErrorsView).height);
  const int defHeight = layout.pane(ViewMode::DefFile).height;
  const int line = selectedErrorLine(e);
  // With no entry selected, as after Ctrl-Home on an empty list, the editor is not sent to another
  // line.
  if (line >= 0) selectDefLine(defText_, defHeight, line);
  else keepDefLineInView(defText_, defHeight);
}

void ErrorsViewer::mouse(const MouseReport& m) {
  // A click that switches panes is handled as the matching key and goes no further, so one press
  // cannot both switch and select.
  if (std::optional<KeyCode> k = frame_.paneSwitchKey(ViewMode::ErrorsView, m)) {
    command(*k);
    return;
  }
  for (KeyCode k : frame_.wheelKeys(ViewMode::ErrorsView, m)) command(k);
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return;
  const ErrorList& e = defText_.errors;
  if (std::optional<int> row = frame_.paneRow(ViewMode::ErrorsView, m)) {
    const int entry = e.errorTop + *row;
    // A click on a blank row below the last entry selects nothing.
    if (entry < e.errorCount) select(entry);
  }
}

void ErrorsViewer::command(KeyCode k) {
  ErrorList& e = defText_.errors;
  const int height = frame_.layout().pane(ViewMode::ErrorsView).height;
  if (isMovementKey(k)) {
    if (e.errorCount > 0)
      select(moveListCursor(k, e.errorTop, e.currentError, e.errorCount, height));
    return;
  }
  switch (k) {
    case key::CTRLHOME: select(0); return;
    case key::CTRLEND:
      // An empty list would give entry -1 here; select(0) above needs no such guard.
      if (e.errorCount > 0) select(e.errorCount - 1);
      return;
    case key::ENTER:
    case key::F3:
      // The editor starts on the entry's line, made its current line when
      // the entry was selected, and edits it at once.
      frame_.modes().currentMode = ViewMode::DefFile;
      // The key is queued for the editor to read once the mode change above has ended run's loop.
      frame_.console().keyboard.pushKey(key::F3);
      return;
    case key::ALTF5:
    case key::ALTF6:
    case key::ALTF9: frame_.layoutCommand(ViewMode::ErrorsView, k); return;
    case key::ALTH:
    case key::F1: help_.show(helpSectionName(ViewMode::ErrorsView)); return;
    case key::BACKTAB:
    case key::CTRLBACKSPACE: return;
    default: break;
  }
  if (auto way = undoKeyWay(k)) {
    // The outcome has been shown, over the dump of what came back.
    (void)undoLastCommand(viewedFile_, undo_, *way, [&] { frame_.repaint(); });
    return;
  }
  if (isViewSwitchKey(k)) frame_.switchView(ViewMode::ErrorsView, k);
}

void ErrorsViewer::drawPane(PaneState state) const {
  const DefText& dt = defText_;
  const ErrorList& e = dt.errors;
  const bool active = state == PaneState::Active;
  const Pane& pane = frame_.layout().pane(ViewMode::ErrorsView);
  const int top = shownTop(e, pane.height);
  Screen& s = frame_.console().screen;
  const int width = s.columns();
  for (int r = 0; r < pane.height; ++r) {
    const int i = top + r;
    const int row = pane.top + 1 + r;
    // Blank rows cover whatever an earlier, longer list left there.
    if (i >= e.errorCount) {
      s.fillCells(row, 0, width, ' ', pane.colour(PaneRole::Text));
      continue;
    }
    const bool selected = i == e.currentError && (active || e.entries[i].line == dt.currentLine);
    const std::string text = errorEntryText(e.entries[i], width);
    s.putLine(row, 0, text, width, ' ', pane.colour(selected ? PaneRole::Cursor : PaneRole::Text));
  }
  drawSideFields(s, pane, state, e);
}

std::string_view ErrorsViewer::paneTitle() const {
  return frame_.layout().pane(ViewMode::ErrorsView).title;
}

bool ErrorsViewer::hasEntries() const { return defText_.errors.errorCount > 0; }

void ErrorsViewer::run() {
  // Brings the scroll position and the editor's line up to date before the first drawing, even if
  // the check below then returns at once.
  select(defText_.errors.currentError);
  Console& c = frame_.console();
  if (frame_.modes().currentMode != ViewMode::ErrorsView) return;
  ModalInput input = frame_.input(&c.bars.errors);
  auto draw = [&] {
    drawPane(PaneState::Active);
    frame_.redraw();
  };
  runModal(c, input, draw, [&](const InputEvent& e) {
    if (e.isKey()) command(e.key);
    if (e.isMouse()) mouse(e.mouse);
    // True ends the modal loop, so a command closes this view simply by changing the mode.
    return frame_.modes().currentMode != ViewMode::ErrorsView;
  });
}

}  // namespace bwx
