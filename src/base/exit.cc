#include "base/exit.h"

namespace bwx {

void exitProgram(int code) { throw ProgramExit{code}; }

}  // namespace bwx
