#include "core/wiring.h"

#include "core/program.h"
#include "definitions/def_file.h"

namespace bwx {

// Until the subsystems below are linked in, the program runs without a
// viewed file and every pane but the current view's shows blank.

void installPaneDrawers(Program&) {}

void openViewedFile(Program&) {}

void closeViewedFile(Program&) {}

void loadDefinitionFile(Program& program) {
  loadDefText(program.defText, program.console, program.exePath);
}

void releaseDefinitionFile(Program& program) { unloadDefText(program.defText, program.console); }

}  // namespace bwx
