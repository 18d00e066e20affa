/*
 * Both exits leave by exception, so callers' destructors still run.
 */
#include "core/exit.h"

#include "console/dialogs.h"

namespace bwx {

void exitProgram(int code) { throw ProgramExit{code}; }

void fatalError(Console& c, MessageCode code) {
  showMessage(c, code);
  exitProgram(-1);
}

}  // namespace bwx
