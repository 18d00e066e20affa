#pragma once
// The ways the program ends. exitProgram unwinds to the top of the run
// (see Program::run), which restores the terminal on every path.

#include "core/messages.h"

namespace bwx {

class Console;

// Carries the exit code (a MessageCode or -1) to the top of the run.
struct ProgramExit {
  int code;
};

[[noreturn]] void exitProgram(int code);
// Shows the message (beep, box, any key), then exitProgram(-1).
[[noreturn]] void fatalError(Console& c, MessageCode code);

}  // namespace bwx
