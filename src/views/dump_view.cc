// The ASCII and hex dump views.

#include "views/dump_view.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/block_commands.h"
#include "blocks/block_marking.h"
#include "blocks/copy_out.h"
#include "compare/compare_view.h"
#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "console/line_editor.h"
#include "definitions/def_compiler.h"
#include "definitions/def_file.h"
#include "definitions/structure_menu.h"
#include "dump/dump_edit.h"
#include "dump/dump_navigation.h"
#include "dump/dump_render.h"
#include "dump/dump_state.h"
#include "dump/dump_viewing.h"
#include "fileio/file_window.h"
#include "fileio/move_history.h"
#include "fileio/offset_text.h"
#include "fileio/undo_command.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "layout/layout.h"
#include "map/map_view.h"
#include "search/dump_search.h"
#include "search/search_spec.h"
#include "structure/format_match.h"
#include "structure/structure_commands.h"
#include "structure/structure_view.h"
#include "views/byte_commands.h"

namespace bwx {

namespace {

constexpr std::string_view kLineWidthLabel = "Bytes per line: ";
constexpr std::string_view kLineShiftLabel = "Line shift: ";
constexpr std::string_view kAllowedOffset = "#xX+-abcdef0123456789ABCDEF";
constexpr std::string_view kQuitQuestion = "Quit bwx ? Changes can no longer be undone then";

// Width and shift prompts: decimal shown, C-style prefixes accepted.
// The label says which of the two the prompt asks for.
bool askSetting(DumpViewing& p, std::string_view label, std::uint32_t initial, std::uint32_t min,
                std::uint32_t max, std::uint32_t& value) {
  const std::string format = std::string(label) + "%14s (limit: %lu - %lu)";
  NumberPrompt prompt;
  prompt.format = format.c_str();
  prompt.fieldOffset = static_cast<int>(label.size());
  prompt.initial = initial;
  prompt.showRadix = 10;
  prompt.parseRadix = 0;
  prompt.allowed = kAllowedAll;
  prompt.min = min;
  prompt.max = max;
  const std::optional<std::uint64_t> answer = promptNumber(p.console, prompt);
  if (answer) value = static_cast<std::uint32_t>(*answer);
  return answer.has_value();
}

bool askOffset(DumpViewing& p, FileOffset& value) {
  NumberPrompt prompt;
  prompt.fieldWidth = offsetFieldWidth(p.viewedFile.lastOffset());
  const std::string format =
      "Goto(Hex): %" + std::to_string(prompt.fieldWidth) + "s (%8.8lX - %8.8lX) #dec +/-";
  prompt.format = format.c_str();
  prompt.initial = p.viewedFile.cursor;
  prompt.showRadix = 16;
  prompt.parseRadix = 16;
  // Hex digits, or "#" and decimal ones; "0x" may lead the hex digits, and
  // "+" or "-" makes either a distance from the cursor.
  prompt.allowed = kAllowedOffset;
  prompt.min = 0;
  prompt.max = p.viewedFile.lastOffset();
  prompt.fieldOffset = 11;
  prompt.showsReading = true;
  const std::optional<std::uint64_t> answer = promptNumber(p.console, prompt);
  if (answer) value = *answer;
  return answer.has_value();
}

// Esc quits at once unless a change can still be undone, which the end of
// the program would make final; then it asks first. F10 never asks.
bool quitConfirmed(DumpViewing& p, KeyCode k) {
  if (k != key::ESCAPE || !p.dump.escapeAsks || !p.undo.canUndo()) return true;
  const Reply r =
      replyOf(messageBox(p.console, kQuitQuestion, "", p.console.messages.text(msg::YesNo), 0));
  return r == Reply::Yes;
}

// Ctrl-F9: the marked block copied out as text.
void copyBlock(DumpViewing& p) {
  ViewedFile& v = p.viewedFile;
  if (v.block.state != BlockState::Marked) {
    showMessage(p.console, msg::BlockNotMarked);
    return;
  }
  const FileOffset begin = std::min(v.block.begin, v.block.end);
  const FileOffset last = std::max(v.block.begin, v.block.end);
  copyRangeOut(p.console, v.file, begin, last + 1);
}

// Where the next search-next continues (go-to, Ctrl-Home and Ctrl-End set it).
void setSearchContinuation(DumpViewing& p, FileOffset offset) { p.dumpSearch.hitOffset = offset; }

// ENTER: a clean compilation opens the menu, and a structure laid out
// without error at the cursor takes the user to the structure view; faults
// in the definitions take the user to the definition editor.
void enterStructure(DumpViewing& p) {
  offerDefSaveBeforeCompile(p.defText, p.console);
  const CompileResult compiled = compileDefinitions(p.defText);
  if (!compiled.ok()) {
    p.modes.currentMode = ViewMode::DefFile;
    return;
  }
  // The structures the file announces at the cursor (then at its start)
  // stand first.
  const std::vector<int> matching =
      matchingStructures(p.defText, p.viewedFile.file, p.viewedFile.cursor);
  int index = showStructureMenu(
      p.defText, p.console, compiled.structures(), [&p] { p.help.show(kStructureMenuHelp); },
      matching);
  if (index < 0) return;
  openStructureView(p.structureViewer.context(), index);
}

void promptCommand(DumpViewing& p, ViewMode mode, KeyCode k) {
  DumpContext c = dumpContext(p, mode);
  std::uint32_t value = 0;
  FileOffset offset = 0;
  if (k == key::F4 && askSetting(p, kLineWidthLabel, c.state.lineWidth, 1, kMaxLineWidth, value)) {
    setLineWidth(c, value);
  } else if (k == key::CTRLF4 &&
             askSetting(p, kLineShiftLabel, c.state.lineShift, 0, c.state.lineWidth - 1, value)) {
    setLineShift(c, value);
  } else if (k == key::F5 && askOffset(p, offset)) {
    FileOffset hit = 0;
    goTo(c, offset, hit);
    setSearchContinuation(p, hit);
  }
}

// The map of the whole file; Enter there comes back to the dump at the
// chosen cell's first byte, as a go-to would.
void showMap(DumpViewing& p, ViewMode mode) {
  MapViewing v{p.console, p.help, p.viewedFile, p.fileMap, p.mapColours};
  const std::optional<FileOffset> to = runMapView(v);
  if (!to) return;
  DumpContext c = dumpContext(p, mode);
  FileOffset hit = 0;
  goTo(c, *to, hit);
  setSearchContinuation(p, hit);
}

// Both files in step; Esc comes back to the dump where the compare's
// cursor stood.
void showCompare(DumpViewing& p, ViewMode mode) {
  CompareViewing v{
      p.console,        p.help,       p.viewedFile,
      p.viewedName,     p.undo,       p.compare,
      p.compareColours, p.dumpSearch, p.layout.pane(ViewMode::HexDump).colour(PaneRole::Highlight)};
  const std::optional<FileOffset> to = runCompareView(v);
  if (!to || p.viewedFile.size() == 0) return;
  DumpContext c = dumpContext(p, mode);
  FileOffset hit = 0;
  goTo(c, std::min(*to, p.viewedFile.lastOffset()), hit);
  setSearchContinuation(p, hit);
}

void carryOut(DumpViewing& p, ViewMode mode, KeyCode k) {
  DumpContext c = dumpContext(p, mode);
  FileOffset hit = 0;
  FileOffset cursorBefore = p.viewedFile.cursor;
  switch (navigateDump(c, k, hit)) {
    case DumpKeyResult::Done:
      if ((k == key::CTRLHOME || k == key::CTRLEND) && p.viewedFile.cursor != cursorBefore)
        setSearchContinuation(p, hit);
      return;
    case DumpKeyResult::Beep: p.console.keyboard.beep(); return;
    case DumpKeyResult::NotMine: break;
  }
  if (auto way = undoKeyWay(k)) {
    if (moveUndoKey(p, *way)) return;
    ViewedFile& f = p.viewedFile;
    // The outcome has been shown; the dump stands on what came back.
    (void)undoLastCommand(f, p.undo, *way, [&] {
      f.mark.start = f.cursor;
      f.mark.length = 1;
      p.frame.repaint();
    });
    return;
  }
  if (k == key::F3) {
    bool asked = false;
    editDumpBytes(
        p, mode,
        TypedInserts{
            [&](FileOffset at, std::uint8_t value) { return insertTypedByte(p, at, value, asked); },
            [&](FileOffset at, std::uint8_t value) { return amendTypedByte(p, at, value); }});
    return;
  }
  if (k == key::F8 || k == key::ALTI) {
    p.inspector.run();
    return;
  }
  if (k == key::CTRLF9 || k == key::ALTW) {
    copyBlock(p);
    return;
  }
  if (k == key::ALTT && mode == ViewMode::HexDump) {
    // The characters beside the hex, on or off.
    DumpView& v = dumpViewFor(p, mode);
    v.charColumn = !v.charColumn;
    return;
  }
  if (k == key::ALTV) {
    // The search box, opened on its typed-value prompt.
    p.console.keyboard.pushKey(key::F3);
    (void)dumpSearchKey(p, mode, key::F7);
    return;
  }
  if (k == key::CTRLINS) {
    insertFileCommand(p);
    return;
  }
  if (k == key::INS || k == key::DEL) {
    if (k == key::INS) insertBytesCommand(p);
    else deleteBytesCommand(p);
    return;
  }
  if (dumpBlockKey(BlockTarget{p.console, p.viewedFile, p.viewedName, p.blockFileName}, k)) return;
  if (dumpSearchKey(p, mode, k)) return;
  if (k == key::F4 || k == key::CTRLF4 || k == key::F5) promptCommand(p, mode, k);
  else if (k == key::ENTER) enterStructure(p);
  else if (k == key::ALTF7 || k == key::ALTF8 || k == key::ALTF9) p.frame.layoutCommand(mode, k);
  else if (isViewSwitchKey(k) && quitConfirmed(p, k)) p.frame.switchView(mode, k);
  else if (k == key::ALTH || k == key::F1) p.help.show(helpSectionName(mode));
  else if (k == key::ALTM) showMap(p, mode);
  else if (k == key::ALTC) showCompare(p, mode);
  // Every other key is ignored without a beep.
}

// A press of the left button and where it was, while the button is held.
struct MouseDrag {
  std::optional<FileOffset> from;
  bool marking = false;
};

// The wheel scrolls three lines (with Shift a page); a left click puts the
// cursor on the byte under it, and a drag marks the block from the press
// to the release.
void mouseCommand(DumpViewing& p, ViewMode mode, const MouseReport& m, MouseDrag& drag) {
  // The inspector, where it stands in the structure pane's place, takes a
  // click on that pane itself.
  if (m.action == MouseAction::Press && m.button == MouseButton::Left && p.inspector.hasEntries() &&
      p.frame.paneAt(m.row) == ViewMode::StructureView) {
    p.inspector.runFromClick(m.row, m.col);
    return;
  }
  if (std::optional<KeyCode> k = p.frame.paneSwitchKey(mode, m)) {
    carryOut(p, mode, *k);
    return;
  }
  const bool page = (m.modifiers & kMouseShift) != 0;
  if (m.action == MouseAction::WheelUp || m.action == MouseAction::WheelDown) {
    if (p.frame.paneAt(m.row) != mode) return;
    const bool up = m.action == MouseAction::WheelUp;
    const KeyCode k =
        up ? (page ? key::PGUP : key::CTRLPGUP) : (page ? key::PGDOWN : key::CTRLPGDOWN);
    for (int i = 0; i < (page ? 1 : 3); ++i) carryOut(p, mode, k);
    return;
  }
  if (m.button != MouseButton::Left && m.action != MouseAction::Release) return;
  const std::optional<int> row = p.frame.paneRow(mode, m);
  const DumpContext c = dumpContext(p, mode);
  const std::optional<FileOffset> at = row ? byteAt(c, *row, m.col) : std::nullopt;
  ViewedFile& f = p.viewedFile;
  KeyBars& bars = p.console.bars;
  switch (m.action) {
    case MouseAction::Press:
      drag = MouseDrag{at, false};
      if (!at) break;
      f.cursor = *at;
      // The column clicked is the one an edit types in.
      c.view.cursorInChars = inCharColumn(c, m.col);
      break;
    case MouseAction::Drag:
      if (!drag.from || !at) break;
      if (!drag.marking) {
        while (f.block.state != BlockState::None) toggleBlockMark(f, bars);
        f.cursor = *drag.from;
        toggleBlockMark(f, bars);
        drag.marking = true;
      }
      f.cursor = f.block.end = *at;
      break;
    case MouseAction::Release:
      if (drag.marking) {
        if (at) f.cursor = f.block.end = *at;
        toggleBlockMark(f, bars);
      }
      drag = MouseDrag{};
      break;
    default: break;
  }
}

}  // namespace

void DumpViewer::run() {
  DumpViewing& p = p_;
  const ViewMode mode = mode_;
  p.modes.rememberedDump = mode;
  ViewedFile& f = p.viewedFile;
  if (p.modes.currentMode != mode) return;
  ModalInput input = p.frame.input(p.console.bars.viewSet(index(mode)));
  auto draw = [&] {
    f.mark.start = f.cursor;
    f.mark.length = p.searchHitPending ? static_cast<FileOffset>(p.dumpSearch.patternLength) : 1;
    p.searchHitPending = false;
    refreshDumpView(p, mode, LabelUpdate::Rewrite);
    p.frame.redraw();
  };
  MouseDrag drag;
  runModal(p.console, input, draw, [&](const InputEvent& e) {
    if (e.isKey()) carryOut(p, mode, e.key);
    if (e.isMouse()) mouseCommand(p, mode, e.mouse, drag);
    if (f.block.state == BlockState::Marking) f.block.end = f.cursor;
    followDumpCursor(p.structureViewer.context());
    return p.modes.currentMode != mode;
  });
}

// The dump keeps its geometry up to date as it draws: the top line follows
// a cursor that another view moved.
void DumpViewer::drawPane(PaneState) const {
  DumpViewing p = p_;
  refreshDumpView(p, mode_, LabelUpdate::Keep);
}

std::string_view DumpViewer::paneTitle() const { return p_.viewedName; }

}  // namespace bwx
