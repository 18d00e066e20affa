/*
 * Lays structures out over the viewed file and turns what the layout reports into a pane title,
 * message boxes, beeps or a move to the definition editor. Commands that lay out pass their result
 * to finishLayout, except followDumpCursor, which refreshes the title alone. Links keep the place
 * they leave in a history that goBack takes it from, and both go through layOutAt. An index into
 * structArray holds for one compile of the text, so followDefinitionText finds the structure again
 * by its title.
 */
#include "structure/structure_commands.h"

#include <string>
#include <utility>

#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_include.h"
#include "definitions/def_pane.h"
#include "definitions/def_text.h"
#include "dump/dump_state.h"
#include "fileio/file_window.h"
#include "fileio/undo_journal.h"
#include "fileio/viewed_file.h"
#include "layout/frame.h"
#include "structure/structure_context.h"
#include "structure/structure_layout.h"
#include "structure/structure_view_data.h"
#include "structure/structure_view_state.h"
#include "types/type_table.h"

namespace bwx {
namespace {

void showTitle(StructureContext& program) {
  program.layout.panes[index(ViewMode::StructureView)].title = program.structure.title;
}

// Sets the title first, so that it is right on the early returns too. The view switches to the
// definition editor only when showLayoutResult says that the user asked to edit the line.
void finishLayout(StructureContext& program, const LayoutResult& result) {
  showTitle(program);
  DefText& dt = program.defText;
  // With a lineCount of 100 the editor's own lines are 0 to 99, so an errorLine of 100 or more
  // belongs to an include.
  if (result.error != 0 && result.errorLine >= dt.lineCount) {
    // A line of an included file: said where it is; the editor has it not.
    const LinePlace place = placeOfLine(dt, result.errorLine);
    program.console.keyboard.beep();
    (void)messageBox(program.console,
                     std::string(program.console.messages.text(result.error)) + " in line " +
                         std::to_string(place.line + 1) + " of " + place.file,
                     "", "", 0);
    return;
  }
  if (!showLayoutResult(program.console, result)) return;
  // To the definition editor, on the line the fault came from.
  const int height = program.layout.pane(ViewMode::DefFile).height;
  dt.currentLine = static_cast<std::int16_t>(centreOnLine(dt, height, result.errorLine));
  program.modes.currentMode = ViewMode::DefFile;
}

// Null for an index outside structArray, which includes the -1 that stands for no structure;
// callers then leave the layout as it is.
StructDef* structureAt(StructureContext& program, int index) {
  auto& array = program.defText.compiled.structArray;
  if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return nullptr;
  return array[static_cast<std::size_t>(index)];
}

void step(StructureContext& program, const StepResult& r) {
  switch (r.outcome) {
    case StepOutcome::LaidOut: finishLayout(program, r.layout); break;
    case StepOutcome::Refused: program.console.keyboard.beep(); break;
    case StepOutcome::VariableSize: showMessage(program.console, msg::VariableSize); break;
  }
}

}  // namespace

// The end-of-file and cut notices can come before an error or stand alone. False covers three
// cases: no error, an error without a line, and a box left with a key other than Enter.
bool showLayoutResult(Console& console, const LayoutResult& result) {
  if (result.foundEndOfFile) showMessage(console, msg::FoundEndOfFile);
  if (result.cut) showMessage(console, msg::StructureCut);
  if (result.error == 0) return false;
  if (result.errorLine < 0) {
    showMessage(console, result.error);
    return false;
  }
  console.keyboard.beep();
  const std::string text = std::string(console.messages.text(result.error)) + " in line " +
                           std::to_string(result.errorLine + 1);
  return messageBox(console, text, "", " Enter: edit the line ", 0) == key::ENTER;
}

namespace {

// Lays structure index out at the dump's cursor, reading the labels of
// outer where its own and its enclosing records' have no name.
bool layOutWithScope(StructureContext& program, int index, LinkScope outer) {
  StructDef* def = structureAt(program, index);
  if (def == nullptr) return false;
  // Index and scope are stored before the layout runs, because layoutStructure is handed
  // program.structure and finds the outer labels there.
  program.structure.structIndex = static_cast<std::int16_t>(index);
  program.structure.outer = std::move(outer);
  LayoutResult r =
      layoutStructure(program.structure, program.defText, *def, program.viewedFile.cursor,
                      program.viewedFile.file, KeepPositions::No);
  finishLayout(program, r);
  // A layout that was cut or met the end of the file still counts as a success while error is 0.
  return r.error == 0;
}

}  // namespace

bool selectStructure(StructureContext& program, int index) {
  // A structure chosen directly was reached through no link, so its outer scope is empty.
  return layOutWithScope(program, index, {});
}

void followDumpCursor(StructureContext& program) {
  StructureLayout& s = program.structure;
  if (!program.structView.pinned || s.base == program.viewedFile.cursor) return;
  // After a text change structIndex may name another structure, so nothing is laid out here until
  // followDefinitionText has run.
  if (!followsText(s, program.defText)) return;
  StructDef* def = structureAt(program, s.structIndex);
  if (def == nullptr) return;
  (void)layoutStructure(s, program.defText, *def, program.viewedFile.cursor,
                        program.viewedFile.file, KeepPositions::Yes);
  showTitle(program);
}

void relayoutStructure(StructureContext& program) {
  StructDef* def = structureAt(program, program.structure.structIndex);
  if (def == nullptr) return;
  // Starts from the layout's own base, since the dump cursor may have moved away from it.
  LayoutResult r = layoutStructure(program.structure, program.defText, *def, program.structure.base,
                                   program.viewedFile.file, KeepPositions::Yes);
  r.cut = false;  // said when the record was first laid out
  finishLayout(program, r);
}

// True means the layout and the text agree again, also when there was nothing to do or the
// structure is gone. False comes only from a failed compile, and the old layout is then left
// untouched.
bool followDefinitionText(StructureContext& program) {
  StructureLayout& s = program.structure;
  DefText& dt = program.defText;
  if (s.structIndex < 0 || followsText(s, dt)) return true;
  if (!compileDefinitions(dt).ok()) {
    showMessage(program.console, msg::DefinitionsNoLongerCompile);
    return false;
  }
  const auto& array = dt.compiled.structArray;
  for (std::size_t i = 0; i < array.size(); ++i) {
    // The index may have shifted: a structure inserted in front turns 3 into 4. Where titles are
    // equal, the first one is taken.
    if (array[i]->title != s.fullTitle) continue;
    s.structIndex = static_cast<std::int16_t>(i);
    relayoutStructure(program);
    return true;
  }
  // Nothing of the old layout is shown again: its lines are gone.
  s.structIndex = -1;
  s.rowCount = 0;
  // A nonzero layoutError also makes rowAtCursor return null, so the link and checksum commands
  // beep instead of using old rows.
  s.layoutError = msg::StructureGone;
  s.textRevision = dt.revision;
  showMessage(program.console, msg::StructureGone);
  return true;
}

void nextStructure(StructureContext& program) {
  step(program, layoutNext(program.structure, program.defText, program.viewedFile.file));
}

void previousStructure(StructureContext& program) {
  step(program, layoutPrevious(program.structure, program.defText, program.viewedFile.file));
}

namespace {

// Compares addresses, not titles, so def has to come from the same compile as structArray.
int structIndexOf(const DefText& dt, const StructDef* def) {
  const auto& array = dt.compiled.structArray;
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i] == def) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the layout's own rows: callers take what they need from it before they
// lay out again.
const LayoutRow* rowAtCursor(StructureContext& program) {
  StructureLayout& s = program.structure;
  const int r = program.structView.currentRow;
  if (s.layoutError != 0 || r < 0 || r >= s.rowCount) return nullptr;
  return &s.rows[static_cast<std::size_t>(r)];
}

// Lays structure index out at offset, the dump's cursor there.
void layOutAt(StructureContext& program, int index, FileOffset offset, std::int16_t topRow,
              std::int16_t currentRow, LinkScope outer) {
  // The cursor has to move first, because layOutWithScope takes it as the offset of the layout.
  program.viewedFile.cursor = offset;
  program.structView.topRow = topRow;
  program.structView.currentRow = currentRow;
  layOutWithScope(program, index, std::move(outer));
}

}  // namespace

void followLink(StructureContext& program) {
  const LayoutRow* row = rowAtCursor(program);
  DefText& dt = program.defText;
  const int index = row == nullptr ? -1 : structIndexOf(dt, dt.compiled.item(row->line).embedded);
  // A target equal to the file size is refused as well: in a file of 100 bytes, 99 is the last
  // offset a link can lead to.
  if (row == nullptr || !dataType(row->type).has(typeflag::linkRow) || index < 0 ||
      row->linkTarget >= program.viewedFile.size()) {
    program.console.keyboard.beep();
    return;
  }
  auto& history = program.structView.linkHistory;
  // Scope and target are taken out of the row, and the present outer scope is copied into the
  // history, before layOutAt replaces the layout they come from.
  LinkScope scope = linkScopeOf(program.structure, *row);
  const FileOffset target = row->linkTarget;
  history.push_back({program.structure.structIndex, program.structure.base,
                     program.viewedFile.cursor, program.structView.topRow,
                     program.structView.currentRow, program.structure.outer});
  // Beyond kLinkHistory places the oldest is dropped, so goBack reaches back that far at most.
  if (history.size() > kLinkHistory) history.pop_front();
  layOutAt(program, index, target, 0, 0, std::move(scope));
}

void goBack(StructureContext& program) {
  auto& history = program.structView.linkHistory;
  if (history.empty()) {
    program.console.keyboard.beep();
    return;
  }
  // Moved out first, since pop_back destroys the entry.
  ViewedPlace place = std::move(history.back());
  history.pop_back();
  layOutAt(program, place.structIndex, place.base, place.topRow, place.currentRow,
           std::move(place.outer));
  // layOutAt left the cursor on the structure's base; the user may have followed the link with the
  // cursor elsewhere, so that place is put back last.
  program.viewedFile.cursor = place.cursor;
}

// Goes on to write only when the row has a checksum, its range can be read and the stored value
// differs; otherwise no undo entry is opened.
bool writeChecksum(StructureContext& program) {
  const LayoutRow* row = rowAtCursor(program);
  if (row == nullptr || row->sumLine == 0) {
    program.console.keyboard.beep();
    return false;
  }
  ViewedFile& f = program.viewedFile;
  const ChecksumState c = checksumOf(program.defText, f.file, *row);
  if (!c.readable) {
    showMessage(program.console, msg::FoundEndOfFile);
    return false;
  }
  if (c.matches()) {
    program.console.keyboard.beep();
    return false;
  }
  std::uint8_t bytes[8] = {};
  expectedChecksumBytes(c, *row, bytes);
  const std::uint32_t size = dataType(row->type).size;
  // Opened before changeFile, so that the write falls under this command in the undo journal.
  JournalCommand undoEntry(f.file.journal(), "Checksum");
  undoEntry.changes = 1;
  const ChangeResult r = changeFile(program.viewedName, f.file, bytes, row->offset, size,
                                    msg::Writing, WriteReach::InsideFile);
  recentreOnTop(f.file, program.dump.topOffset);
  // Runs whatever changeFile returned, so that the rows show the bytes as they now are; row is not
  // used after this.
  relayoutStructure(program);
  return r == ChangeResult::Written;
}

}  // namespace bwx
