#include "definitions/def_editor_view.h"

#include <optional>

#include "config/help_window.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "definitions/def_editor.h"
#include "definitions/def_file.h"
#include "definitions/def_pane.h"
#include "definitions/def_search.h"
#include "definitions/def_text.h"
#include "definitions/errors_view.h"
#include "fileio/undo_command.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "search/search_spec.h"

namespace bwx {
namespace {

// Each label names what its key will do next.
void setEditorBars(DefEditing& p) {
  KeyBarSet& set = p.console.bars.defFile;
  const DefText& dt = p.defText;
  const std::uint8_t lines = dt.lineCount > 0 ? 1 : 0;
  const std::uint8_t errors = dt.errors.errorCount > 0 ? 1 : 0;
  // These flags affect the bar; editorKey does not consult them, so a command must cope with an
  // empty text or error list itself.
  setKeyFlag(set.plain, 5, lines);
  setKeyFlag(set.plain, 6, errors);
  setKeyFlag(set.ctrl, 5, errors);
  setKeyFlag(set.ctrl, 6, errors);
  setKeyFlag(set.plain, 7, lines);
  setKeyFlag(set.ctrl, 7, lines);
  setKeyFlag(set.plain, 9, dt.changed ? 1 : 0);
  setKeyLabel(set.ctrl, 2, dt.menu.showHidden ? "HidOff" : "HidOn ", 1);
  setKeyLabel(set.ctrl, 9, dt.testMode ? "TstOff" : "TstOn ", 1);
}

// Moves to an error's line; no such error beeps.
void goToError(DefEditing& p, std::optional<int> line) {
  if (!line) {
    p.console.keyboard.beep();
    return;
  }
  p.defText.currentLine = static_cast<std::int16_t>(*line);
}

void moveCursor(DefEditing& p, KeyCode key) {
  DefText& dt = p.defText;
  const int height = p.layout.pane(ViewMode::DefFile).height;
  dt.currentLine = moveListCursor(key, dt.topLine, dt.currentLine, dt.lineCount, height);
}

void editorKey(DefEditing& p, KeyCode key) {
  DefText& dt = p.defText;
  ErrorList& errors = dt.errors;
  switch (key) {
    case key::UP:
    case key::DOWN:
    case key::PGUP:
    case key::PGDOWN: moveCursor(p, key); break;
    case key::CTRLHOME:
      dt.currentLine = 0;
      // Search-next continues from this offset, so it moves with the jump; the arrow and page keys
      // leave it alone.
      p.defSearch.hitOffset = 0;
      break;
    case key::CTRLEND:
      // An empty text has no last line or last byte: the subtractions below would give line -1 and
      // an offset before the text.
      if (dt.lineCount == 0) break;
      dt.currentLine = static_cast<std::int16_t>(dt.lineCount - 1);
      p.defSearch.hitOffset = dt.length - 1;
      break;
    case key::F3: editCurrentLine(p); break;
    case key::INS: insertLineAfterCurrent(p); break;
    case key::DEL: deleteCurrentLine(p); break;
    case key::F2: compileAndList(p); break;
    case '*': jumpToEmbeddedStructure(p); break;
    case key::F5: goToDefLine(p); break;
    case key::F6: goToError(p, errors.nextErrorLine(dt.currentLine)); break;
    case key::CTRLF5: goToError(p, errors.firstErrorLine()); break;
    case key::CTRLF6: goToError(p, errors.prevErrorLine(dt.currentLine)); break;
    case key::F9: saveDefinitions(p); break;
    case key::CTRLF2: dt.menu.showHidden = !dt.menu.showHidden; break;
    case key::CTRLF9: dt.testMode = !dt.testMode; break;
    case key::ALTH:
    case key::F1: p.help.show(helpSectionName(ViewMode::DefFile)); break;
    case key::ALTF5:
    case key::ALTF6:
    case key::ALTF7:
    case key::ALTF8:
    case key::ALTF9: p.frame.layoutCommand(ViewMode::DefFile, key); break;
    default:
      if (auto way = undoKeyWay(key)) {
        // The outcome has been shown, over the dump of what came back.
        (void)undoLastCommand(p.viewedFile, p.undo, *way, [&] { p.frame.repaint(); });
        break;
      }
      // True means the key was a search key, even if nothing was found, so it never goes on to the
      // view switch.
      if (defSearchKey(p, key)) break;
      if (isViewSwitchKey(key)) p.frame.switchView(ViewMode::DefFile, key);
      break;
  }
}

// A click on another pane switches to it, one on a line selects the line;
// the wheel moves the current line.
void editorMouse(DefEditing& p, const MouseReport& m) {
  if (std::optional<KeyCode> k = p.frame.paneSwitchKey(ViewMode::DefFile, m)) {
    editorKey(p, *k);
    return;
  }
  for (KeyCode k : p.frame.wheelKeys(ViewMode::DefFile, m)) editorKey(p, k);
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return;
  if (std::optional<int> row = p.frame.paneRow(ViewMode::DefFile, m)) {
    DefText& dt = p.defText;
    const int line = dt.topLine + *row;
    if (line < dt.lineCount) dt.currentLine = static_cast<std::int16_t>(line);
  }
}

}  // namespace

void DefinitionViewer::run() {
  DefEditing& p = p_;
  if (p.frame.modes().currentMode != ViewMode::DefFile) return;
  (void)offerNewDefText(p.defText, p.console);
  ModalInput input = p.frame.input(&p.console.bars.defFile);
  auto draw = [&] {
    setEditorBars(p);
    keepDefLineInView(p.defText, p.layout.pane(ViewMode::DefFile).height);
    // The error list's selection follows the editor's line.
    followDefLine(p.defText, p.layout.pane(ViewMode::ErrorsView).height);
    drawPane(PaneState::Active);
    p.frame.redraw();
  };
  runModal(p.console, input, draw, [&](const InputEvent& e) {
    if (e.isKey()) editorKey(p, e.key);
    if (e.isMouse()) editorMouse(p, e.mouse);
    return p.frame.modes().currentMode != ViewMode::DefFile;
  });
}

void DefinitionViewer::drawPane(PaneState state) const {
  drawDefinitionPane(p_.console.screen, p_.layout.pane(ViewMode::DefFile), state, p_.defText);
}

// A view into fileName, not a copy: unloadDefText clears that string, so don't keep the title
// across it.
std::string_view DefinitionViewer::paneTitle() const { return p_.defText.fileName; }

}  // namespace bwx
