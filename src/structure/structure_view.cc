// The structure view's key loop: moving between rows and elements, the
// go-to prompts, the next and previous record, starting the editor.

#include "structure/structure_view.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "blocks/block_commands.h"
#include "blocks/copy_out.h"
#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/line_editor.h"
#include "definitions/def_text.h"
#include "dump/dump_state.h"
#include "fileio/file_window.h"
#include "fileio/move_follow.h"
#include "fileio/offset_text.h"
#include "fileio/undo_command.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "structure/structure_commands.h"
#include "structure/structure_context.h"
#include "structure/structure_editor.h"
#include "structure/structure_layout.h"
#include "structure/structure_view_data.h"
#include "structure/structure_view_state.h"
#include "types/type_table.h"

namespace bwx {
namespace {

// The entries follow the values of OffsetMode, which setViewBars uses as the index. Ctrl+F1 steps
// that value modulo 3, so a new mode needs an entry here and a larger modulus there.
constexpr const char* kOffsetLabels[] = {"OfsGlo", "OfsLoc", "OfsNo "};

// A layout that stopped with an error shows no rows, and nothing acts on them.
bool hasRows(const StructureContext& p) {
  // layoutError is -1 before the first layout, so a table that has not been laid out yet fails
  // this test too.
  return p.structure.rowCount > 0 && p.structure.layoutError == 0;
}

// Ctrl-F9: the bytes the dump highlights for the current row (its current
// element) copied out as text.
void copyHighlight(StructureContext& p) {
  ViewedFile& v = p.viewedFile;
  if (!hasRows(p) || v.mark.length == 0) {
    p.console.keyboard.beep();
    return;
  }
  copyRangeOut(p.console, v.file, v.mark.start, v.mark.start + v.mark.length);
}

// Pulls the stored current row back into the table first, since a new layout can have fewer rows
// than the one the position came from: with 5 rows a stored 9 becomes 4. It tests only the row
// count, so code that must not act on a stopped layout has to ask hasRows as well.
LayoutRow* currentRowPtr(StructureContext& p) {
  StructureLayout& s = p.structure;
  if (s.rowCount <= 0) return nullptr;
  p.structView.currentRow = std::clamp<std::int16_t>(p.structView.currentRow, 0, s.rowCount - 1);
  return &s.rows[p.structView.currentRow];
}

// A row of no elements (a count read as 0) covers no bytes: there is no
// element to edit or to go to.
bool hasElements(const LayoutRow* row) {
  return row && (row->count > 0 || (row->flags & typeflag::splitField) != 0);
}

bool canEdit(StructureContext& p) {
  if (!hasRows(p)) return false;
  const LayoutRow* row = currentRowPtr(p);
  return hasElements(row) && isEditable(row->type);
}

// F2 and Ctrl+F2 on the structure's bytes.
void structureBlockKey(StructureContext& p, KeyCode k) {
  const StructureLayout& s = p.structure;
  if (s.rowCount <= 0 || s.end <= s.base) return;
  ViewedFile& f = p.viewedFile;
  const BlockTarget target{p.console, f, p.viewedName, p.blockFileName};
  showProcessing(f.file);
  if (k == key::F2) {
    writeRange(target, s.base, s.end - 1);
  } else if (k == key::CTRLF2) {
    const int row = std::clamp<int>(p.structView.currentRow, 0, s.rowCount - 1);
    const FileOffset at = s.rows[static_cast<std::size_t>(row)].offset;
    readRange(target, s.base, s.end - 1, at, "Structure read");
  }
  closeProcessing(f.file);
  if (k != key::CTRLF2) return;
  // The structure's bytes may have changed: lay it out again over the new ones.
  recentreOnTop(f.file, p.dump.topOffset);
  relayoutStructure(p);
}

void setViewBars(StructureContext& p) {
  KeyBarSet& set = p.console.bars.structure;
  const std::uint8_t rows = hasRows(p) ? 1 : 0;
  for (int k : {2, 4, 5}) setKeyFlag(set.plain, k, rows);
  setKeyFlag(set.plain, 6, rows && hasElements(currentRowPtr(p)) ? 1 : 0);
  setKeyFlag(set.ctrl, 2, rows);
  setKeyFlag(set.plain, 3, canEdit(p) ? 1 : 0);
  setKeyLabel(set.ctrl, 1, kOffsetLabels[static_cast<int>(p.structView.offsetMode)], 1);
  // The link at the cursor, the way back, and the checksum at the cursor.
  const LayoutRow* row = rows ? currentRowPtr(p) : nullptr;
  const bool link = row && dataType(row->type).has(typeflag::linkRow);
  setKeyLabel(set.plain, 7, "Link  ", link ? 1 : 0);
  setKeyLabel(set.plain, 8, "Back  ", p.structView.linkHistory.empty() ? 0 : 1);
  setKeyLabel(set.plain, 9, "SetSum", row && row->sumLine != 0 ? 1 : 0);
}

// The current element's numbers for the title line and the other panes.
void noteCurrentElement(StructureContext& p) {
  if (hasRows(p)) {
    // These numbers have to be fresh before followCurrentElement runs, because it places the
    // file's cursor from localOffset. Without rows the old numbers stay.
    p.structView.localOffset = currentLocalOffset(p);
    p.structView.titleElement = currentRowPtr(p)->currentElement;
  }
  followCurrentElement(p);
}

// After the file changed under the structure: reload and lay it out again,
// keeping every row's position.
void layoutChangedFile(StructureContext& p) {
  recentreOnTop(p.viewedFile.file, p.dump.topOffset);
  relayoutStructure(p);
}

// firstKey is 0 when Enter or F3 opens the editor, otherwise the typed character. Only a result
// that wrote bytes leads to a new layout, since those bytes may be a count or length that other
// rows depend on.
void runEditor(StructureContext& p, KeyCode firstKey = 0) {
  LayoutRow* row = currentRowPtr(p);
  if (!row || !isEditable(row->type)) return;
  const EditResult result = editStructureRow(p, *row, firstKey);
  if (result == EditResult::NotWritten) return;
  if (result == EditResult::UnchangedMoveOn) {
    // The run loop picks this key up like a typed one, so the step to the next element goes
    // through structureNavigationKey and its check against the row's count.
    p.console.keyboard.pushKey(key::RIGHT);
    return;
  }
  layoutChangedFile(p);
  // Pushed only now, so that no message of the save or the new layout
  // takes it as its acknowledgement.
  if (result == EditResult::WrittenMoveOn) p.console.keyboard.pushKey(key::RIGHT);
}

enum class ViewKeyResult { Handled, NotMine };

void goToRow(StructureContext& p) {
  if (!hasRows(p)) return;
  NumberPrompt np;
  np.format = "%14s (limit: %lu - %lu)";
  // Rows are numbered from 1 on the screen and from 0 in the table: with 12 rows the prompt takes
  // 1 to 12, and the answer 12 stores row 11.
  np.initial = static_cast<std::uint32_t>(p.structView.currentRow) + 1;
  np.showRadix = 10;
  np.parseRadix = 0;
  np.allowed = kAllowedAll;
  np.min = 1;
  np.max = static_cast<std::uint32_t>(p.structure.rowCount);
  if (const auto value = promptNumber(p.console, np))
    p.structView.currentRow = static_cast<std::int16_t>(*value - 1);
}

void goToElement(StructureContext& p) {
  LayoutRow* row = currentRowPtr(p);
  // This also turns away the null that currentRowPtr returns for an empty table.
  if (!hasElements(row)) return;
  NumberPrompt np;
  np.format = "%14s (limit: %lu - %lu)";
  np.initial = row->currentElement + 1;
  np.showRadix = 10;
  np.parseRadix = 0;
  np.allowed = kAllowedAll;
  np.min = 1;
  // The limit is the row's count: the parts of a split field, and for a zero-terminated text its
  // laid-out length even when the text itself ends earlier.
  np.max = row->count;
  if (const auto value = promptNumber(p.console, np))
    row->currentElement = static_cast<std::uint32_t>(*value - 1);
}

void goToOffset(StructureContext& p) {
  if (!hasRows(p)) return;
  const StructureLayout& s = p.structure;
  const bool local = p.structView.offsetMode == OffsetMode::Local;
  if (s.end <= s.base) return;  // nothing to go to
  NumberPrompt np;
  np.fieldWidth = offsetFieldWidth(p.viewedFile.lastOffset());
  const std::string format = std::string(local ? "Local" : "Global") + " goto(Hex): %" +
                             std::to_string(np.fieldWidth) + "s (%8.8lX - %8.8lX)";
  np.format = format.c_str();
  np.initial = local ? p.structView.localOffset : s.base + p.structView.localOffset;
  np.showRadix = 16;
  np.parseRadix = 16;
  np.allowed = kAllowedHex;
  np.min = local ? 0 : s.base;
  np.max = local ? s.end - s.base - 1 : s.end - 1;
  np.fieldOffset = local ? 17 : 18;
  const std::optional<std::uint64_t> answer = promptNumber(p.console, np);
  if (!answer) return;
  const std::uint64_t value = *answer;
  p.structView.currentRow =
      static_cast<std::int16_t>(rowAtOffset(p.structure, local ? value + s.base : value));
}

ViewKeyResult structureNavigationKey(StructureContext& p, KeyCode key) {
  StructureViewState& v = p.structView;
  StructureLayout& s = p.structure;
  const Pane& pane = p.layout.panes[index(ViewMode::StructureView)];
  // Null when the layout has no rows; the element keys below then change nothing but still count
  // as handled.
  LayoutRow* row = currentRowPtr(p);
  switch (key) {
    case key::UP:
    case key::DOWN:
    case key::PGUP:
    case key::PGDOWN:
      v.currentRow = moveListCursor(key, v.topRow, v.currentRow, s.rowCount, pane.height);
      break;
    case key::CTRLHOME: v.currentRow = 0; break;
    case key::CTRLEND: v.currentRow = static_cast<std::int16_t>(std::max(s.rowCount - 1, 0)); break;
    case key::LEFT:
      if (row && row->currentElement > 0) --row->currentElement;
      break;
    case key::RIGHT:
      // Adding on the left keeps a row of 0 elements where it is; count - 1 would wrap around in
      // unsigned arithmetic.
      if (row && row->currentElement + 1 < row->count) ++row->currentElement;
      break;
    case key::HOME:
      if (row) row->currentElement = row->firstShown = 0;
      break;
    case key::END:
      if (!row) break;
      // The scroll position goes back to the start, and layoutRowLine, called from
      // followCurrentElement before the next drawing, moves it on until the last element is in the
      // line.
      row->firstShown = 0;
      if (row->count > 0) row->currentElement = row->count - 1;
      break;
    case key::CTRLF1:
      v.offsetMode = static_cast<OffsetMode>((static_cast<int>(v.offsetMode) + 1) % 3);
      break;
    case key::CTRLLEFT:
      if (v.captionWidth > 0) --v.captionWidth;
      else p.console.keyboard.beep();
      break;
    case key::CTRLRIGHT:
      // The same limit that structureGeometry clamps to: a screen of 80 columns allows a caption
      // of up to 36.
      if (v.captionWidth < p.console.screen.columns() - 44) ++v.captionWidth;
      else p.console.keyboard.beep();
      break;
    default: return ViewKeyResult::NotMine;
  }
  return ViewKeyResult::Handled;
}

bool switchesView(KeyCode key) {
  switch (key) {
    case key::ESCAPE:
    case key::F10:
    case key::TAB:
    case key::BACKTAB:
    case key::BACKSPACE:
    case key::CTRLBACKSPACE:
    case key::ALTF1:
    case key::ALTF2:
    case key::ALTF3: return true;
    default: return false;
  }
}

void commandKey(StructureContext& p, KeyCode key) {
  if (auto way = undoKeyWay(key)) {
    // Counts and lengths may depend on the bytes that came back: laid out
    // again before the message is shown over it.
    (void)undoLastCommand(
        p.viewedFile, p.undo, *way,
        [&] {
          relayoutStructure(p);
          noteCurrentElement(p);
          p.frame.repaint();
        },
        [&](const MoveRequest& moved) {
          // An insert or a delete in front of the structure moves it.
          if (p.structure.structIndex >= 0 && p.structure.layoutError == 0)
            p.structure.base = followMove(p.structure.base, moved);
        });
    return;
  }
  switch (key) {
    case key::ENTER:
    case key::F3:
      if (canEdit(p)) runEditor(p);
      return;
    case key::F2:
    case key::CTRLF2:
      if (hasRows(p)) structureBlockKey(p, key);
      return;
    case key::F4: goToRow(p); return;
    case key::F5: goToOffset(p); return;
    case key::F6: goToElement(p); return;
    case key::F7: followLink(p); return;
    case key::F8: goBack(p); return;
    case key::F9: writeChecksum(p); return;
    case key::ALTH:
    case key::F1: p.help.show(helpSectionName(ViewMode::StructureView)); return;
    case key::CTRLF8:
      p.structView.pinned = !p.structView.pinned;
      followDumpCursor(p);
      return;
    case key::CTRLF9:
    case key::ALTW: copyHighlight(p); return;
    case key::CTRLPGDOWN: nextStructure(p); return;
    case key::CTRLPGUP: previousStructure(p); return;
    case key::ALTF5:
    case key::ALTF6:
    case key::ALTF9: p.frame.layoutCommand(ViewMode::StructureView, key); return;
    default: break;
  }
  if (switchesView(key)) {
    p.frame.switchView(ViewMode::StructureView, key);
  } else if (structureNavigationKey(p, key) == ViewKeyResult::NotMine && !isExtendedKey(key) &&
             canEdit(p)) {
    // A typed character starts the editor with that character as its first key.
    runEditor(p, key);
  }
}

// A click on another pane switches to it, one on a row selects the row;
// the wheel moves the current row.
void mouseCommand(StructureContext& p, const MouseReport& m) {
  if (std::optional<KeyCode> k = p.frame.paneSwitchKey(ViewMode::StructureView, m)) {
    commandKey(p, *k);
    return;
  }
  for (KeyCode k : p.frame.wheelKeys(ViewMode::StructureView, m)) commandKey(p, k);
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return;
  if (std::optional<int> row = p.frame.paneRow(ViewMode::StructureView, m)) {
    const int at = p.structView.topRow + *row;
    if (at < p.structure.rowCount) p.structView.currentRow = static_cast<std::int16_t>(at);
  }
}

}  // namespace

bool openStructureView(StructureContext& p, int index) {
  if (index < 0) return false;
  // Both positions are reset before the structure is selected, so they are back at the top even
  // when selectStructure fails; the mode changes only on success.
  p.structView.topRow = 0;
  p.structView.currentRow = 0;
  if (!selectStructure(p, index)) return false;
  p.modes.currentMode = ViewMode::StructureView;
  return true;
}

void StructureViewer::run() {
  StructureContext& p = p_;
  if (!followDefinitionText(p)) p.modes.currentMode = ViewMode::ErrorsView;
  if (p.modes.currentMode != ViewMode::StructureView) return;
  ModalInput input = p.frame.input(&p.console.bars.structure);
  auto draw = [&] {
    noteCurrentElement(p);
    drawPane(PaneState::Active);
    p.frame.redraw();
    setViewBars(p);
  };
  runModal(p.console, input, draw, [&](const InputEvent& e) {
    if (e.isKey()) commandKey(p, e.key);
    if (e.isMouse()) mouseCommand(p, e.mouse);
    return p.modes.currentMode != ViewMode::StructureView;
  });
}

}  // namespace bwx
