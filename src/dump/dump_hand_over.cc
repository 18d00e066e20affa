#include "dump/dump_hand_over.h"

#include "config/help_window.h"
#include "core/program.h"
#include "definitions/def_compiler.h"
#include "definitions/structure_menu.h"
#include "structure/structure_view.h"

namespace bwx {

// ENTER in a dump view: a clean compilation opens the menu, and a structure
// laid out without error at the cursor takes the user to the structure view;
// faults in the definitions take the user to the definition editor.
void enterStructureFromDump(Program& program, ViewMode mode) {
  int count = compileDefText(program.defText, program.console);
  if (count < 0) {
    program.currentMode = ViewMode::DefFile;
    return;
  }
  int index = showStructureMenu(program.defText, program.console, count,
                                [&program] { showHelp(program, kStructureMenuHelp); });
  if (index < 0) return;
  openStructureView(program, index);
  (void)mode;
}

void setSearchContinuation(Program& program, FileOffset offset) {
  program.dumpSearch.hitOffset = offset;
}

}  // namespace bwx
