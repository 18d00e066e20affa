#include "core/wiring.h"

#include "core/program.h"

namespace bwx {

// Until the subsystems below are linked in, the program runs without a
// viewed file and without definitions, and every pane shows blank.

void installPaneDrawers(Program&) {}

void openViewedFile(Program&) {}

void closeViewedFile(Program&) {}

void loadDefinitionFile(Program&) {}

void releaseDefinitionFile(Program&) {}

}  // namespace bwx
