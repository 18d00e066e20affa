#pragma once
// The ways the program ends. exitProgram unwinds to the top of the run
// (see Program::run), which restores the terminal on every path.

namespace bwx {

// Carries the exit code (a MessageCode or -1) to the top of the run.
struct ProgramExit {
  int code;
};

[[noreturn]] void exitProgram(int code);

}  // namespace bwx
