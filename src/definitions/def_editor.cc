#include "definitions/def_editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_helpers.h"
#include "config/help_window.h"
#include "console/dialogs.h"
#include "console/line_editor.h"
#include "definitions/def_compiler.h"
#include "definitions/def_editor.h"
#include "definitions/def_file.h"
#include "definitions/def_lines.h"
#include "definitions/def_pane.h"
#include "definitions/def_text.h"
#include "definitions/structure_menu.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "search/search_spec.h"
#include "types/type_table.h"

namespace bwx {
namespace {

// The screen row of line n while the pane shows it; kept off the title
// line and the key bar should the pane have no rows of its own.
int rowOfLine(DefEditing& p, int n) {
  const Pane& pane = p.layout.pane(ViewMode::DefFile);
  const int row = pane.top + 1 + n - p.defText.topLine;
  return std::clamp(row, 1, std::max(p.console.screen.rows() - 2, 1));
}

void setCurrentLine(DefText& dt, int line) {
  const int last = std::max<int>(dt.lineCount - 1, 0);
  dt.currentLine = static_cast<std::int16_t>(std::clamp(line, 0, last));
}

// The title an embedding line names; false for any other line.
bool embeddedTitle(const DefText& dt, int n, std::string& title) {
  LineBuffer buf;
  auto text = prepareLine(dt, n, buf);
  if (!text || lineKind(*text) != LineKind::Field) return false;
  FieldLine f = parseFieldLine(*text, buf);
  const int type = findType(f.type);
  if (f.typeCut || type < 0 || !dataType(type).has(typeflag::embedStructure)) return false;
  title = f.text;
  return true;
}

}  // namespace

LineEditResult editDefLine(DefEditing& p, int n) {
  DefText& dt = p.defText;
  if (n < 0 || n >= dt.lineCount) return LineEditResult::NotStored;
  const Pane& pane = p.layout.pane(ViewMode::DefFile);
  const auto width = static_cast<std::size_t>(p.console.screen.columns());
  std::string whole = expandTabs(dt.line(n));
  std::string shown = whole.substr(0, std::min(width, whole.size()));
  // What lies beyond the screen's width cannot be seen while editing; it is
  // kept as it stands rather than lost when the edit is stored.
  const std::string hidden = whole.size() > width ? whole.substr(width) : std::string();
  if (editLine(p.console, rowOfLine(p, n), 0, shown, static_cast<int>(width), {},
               pane.colour(PaneRole::Edit), pane.colour(PaneRole::Cursor)) == 0)
    return LineEditResult::NotStored;
  if (MessageCode refusal = replaceLine(dt, n, shown + hidden)) {
    showMessage(p.console, refusal);
    return LineEditResult::NotStored;
  }
  return LineEditResult::Stored;
}

InsertResult insertAndEditLine(DefEditing& p, int n) {
  DefText& dt = p.defText;
  const MessageCode refusal = insertEmptyLine(dt, n);
  if (refusal != 0) {
    if (refusal > 0) showMessage(p.console, refusal);
    return InsertResult::Refused;
  }
  setCurrentLine(dt, n);
  keepDefLineInView(dt, p.layout.pane(ViewMode::DefFile).height);
  drawDefinitionPane(p.console.screen, p.layout.pane(ViewMode::DefFile), PaneState::Active, dt);
  if (editDefLine(p, n) != LineEditResult::Stored) {
    removeLine(dt, n, MarkChanged::No);
    return InsertResult::Cancelled;
  }
  dt.errors.shiftErrorsOnInsert(n);
  return InsertResult::Added;
}

void editCurrentLine(DefEditing& p) {
  DefText& dt = p.defText;
  if (editDefLine(p, dt.currentLine) != LineEditResult::Stored ||
      dt.currentLine + 1 >= dt.lineCount)
    return;
  // Read back last pushed first: Down, then the next edit.
  p.console.keyboard.pushKey(key::F3);
  p.console.keyboard.pushKey(key::DOWN);
}

void insertLineAfterCurrent(DefEditing& p) {
  DefText& dt = p.defText;
  const int n = dt.lineCount == 0 ? 0 : dt.currentLine + 1;
  switch (insertAndEditLine(p, n)) {
    case InsertResult::Added: p.console.keyboard.pushKey(key::INS); break;
    case InsertResult::Refused:
      break;  // the current line stays
    // The line after the old current one, or the last line when the new
    // line was to be appended.
    case InsertResult::Cancelled: setCurrentLine(dt, n); break;
  }
}

void deleteCurrentLine(DefEditing& p) {
  DefText& dt = p.defText;
  if (dt.lineCount == 0) return;
  const int n = dt.currentLine;
  removeLine(dt, n);
  dt.errors.shiftErrorsOnDelete(n);
  setCurrentLine(dt, n);
}

void compileAndList(DefEditing& p) {
  DefText& dt = p.defText;
  offerDefSaveBeforeCompile(dt, p.console);
  const CompileResult result = compileDefinitions(dt);
  // After faults the compiler has put the current line on the first one.
  if (!result.ok()) return;
  showStructureMenu(dt, p.console, result.structures(), [&p] { p.help.show(kStructureMenuHelp); });
}

void jumpToEmbeddedStructure(DefEditing& p) {
  DefText& dt = p.defText;
  std::string title;
  if (dt.currentLine == 0 || !embeddedTitle(dt, dt.currentLine, title)) {
    p.console.keyboard.beep();
    return;
  }
  offerDefSaveBeforeCompile(dt, p.console);
  if (!compileDefinitions(dt).ok()) return;
  const StructDef* def = findEmbeddedStruct(dt.compiled, title);
  if (def == nullptr || def->bodyStart > dt.lineCount) return;
  dt.currentLine = dt.topLine = static_cast<std::int16_t>(def->bodyStart - 1);
}

void goToDefLine(DefEditing& p) {
  DefText& dt = p.defText;
  if (dt.lineCount == 0) return;
  NumberPrompt np;
  np.format = "Goto line: %14s (%lu - %lu)";
  np.initial = static_cast<std::uint32_t>(dt.currentLine) + 1;
  np.showRadix = 10;
  np.parseRadix = 10;
  np.allowed = kAllowedHex;
  np.min = 1;
  np.max = dt.lineCount;
  np.fieldOffset = 11;
  const std::optional<std::uint64_t> answer = promptNumber(p.console, np);
  if (!answer) return;
  const auto n = static_cast<std::uint32_t>(*answer);
  setCurrentLine(
      dt, centreOnLine(dt, p.layout.pane(ViewMode::DefFile).height, static_cast<int>(n) - 1));
}

void saveDefinitions(DefEditing& p) {
  if (p.defText.changed) saveDefText(p.defText, p.console);
  else p.console.keyboard.beep();
}

}  // namespace bwx
