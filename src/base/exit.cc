/*
 * Ends the program by throwing, and words a file error readably.
 */
#include "base/exit.h"

#include <cstring>

namespace bwx {

void exitProgram(int code) { throw ProgramExit{code}; }

std::string fileFailure(const std::string& name, int error) {
  return name + ": " + std::strerror(error);
}

}  // namespace bwx
