#include "core/wiring.h"

#include "core/program.h"
#include "definitions/def_file.h"
#include "definitions/def_pane.h"
#include "definitions/errors_view.h"
#include "dump/dump_view.h"
#include "fileio/file_window.h"
#include "structure/structure_view.h"

namespace bwx {

// A view that registers no drawer has its pane shown blank while another
// view is current.

void installPaneDrawers(Program& program) {
  installDumpViews(program);
  installDefinitionPane(program);
  installErrorsPane(program);
  installStructureDrawers(program);
}

void openViewedFile(Program& program) { openFileWindow(program.viewedName, program.viewedFile); }

void closeViewedFile(Program& program) { closeFileWindow(program.viewedFile); }

void loadDefinitionFile(Program& program) {
  // The initialisation file has been read by now: its menu setting applies.
  program.defText.menu.showHidden = program.settings.showHidden != 0;
  loadDefText(program.defText, program.console, program.exePath);
}

bool mayQuit(Program& program) {
  return offerDefSaveBeforeQuit(program.defText, program.console);
}

void releaseDefinitionFile(Program& program) { unloadDefText(program.defText, program.console); }

}  // namespace bwx
