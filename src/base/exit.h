#pragma once
// The ways the program ends. exitProgram unwinds to the top of the run
// (see Program::run), which restores the terminal on every path.

#include <string>

namespace bwx {

// Carries the exit code (a MessageCode or -1) to the top of the run, and
// for a failure that ends the program the file and the system's reason
// ("x.bin: Permission denied"), for a line once the terminal is back.
struct ProgramExit {
  int code;
  std::string reason;
};

// "name: reason" for the failed file operation that set errno.
std::string fileFailure(const std::string& name, int error);

[[noreturn]] void exitProgram(int code);

}  // namespace bwx
