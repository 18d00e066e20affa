// bwx: a terminal viewer and in-place editor for binary files.

#include <cstdio>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/program.h"
#include "platform/exe_path.h"
#include "platform/terminal_platform.h"

int main(int argc, char** argv) {
  const std::string exePath = bwx::executablePath(argc > 0 ? argv[0] : "bwx");
  // Help, the version and the batch mode are done before the terminal is opened.
  const bwx::CommandLine command = bwx::parseCommandLineOptions({argv, argv + argc});
  if (command.action != bwx::StartAction::FullScreen)
    return bwx::runStartAction(command, bwx::filePlacesFor(exePath));

  bwx::TerminalPlatform terminal;
  int status;
  std::string line, failure;
  {
    bwx::Program program(terminal);
    status = program.run(command.programArgs, exePath);
    line = program.lastLine();
    failure = program.failureLine();
  }
  terminal.restoreConsole();
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return status & 0xFF;
}
