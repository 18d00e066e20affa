// bwx: a terminal viewer and in-place editor for binary files.

#include <cstdio>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/exe_path.h"
#include "platform/terminal_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  bwx::TerminalPlatform terminal;
  int status;
  std::string line, failure;
  {
    bwx::Program program(terminal);
    status = program.run(args, bwx::executablePath(argc > 0 ? argv[0] : "bwx"));
    line = program.lastLine;
    failure = program.failureLine;
  }
  terminal.restoreConsole();
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return status & 0xFF;
}
