// bwx: a terminal viewer and in-place editor for binary files.

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/messages.h"
#include "core/command_line.h"
#include "core/program.h"
#include "platform/exe_path.h"
#include "platform/terminal_platform.h"

namespace {

// The full-screen run. The terminal is given back before the one line is
// written, and nothing on the way out needs fresh memory: a run that ended
// because memory ran out can still say so.
int runFullScreen(const std::vector<std::string>& args, const std::string& exePath,
                  const std::string& compareFile) {
  bwx::TerminalPlatform terminal;
  const auto program = std::make_unique<bwx::Program>(terminal);
  if (!compareFile.empty()) program->compareWith(compareFile);
  const int status = program->run(args, exePath);
  terminal.restoreConsole();
  std::fputs(program->lastLine().c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (!program->failureLine().empty()) std::fprintf(stderr, "%s\n", program->failureLine().c_str());
  return status & 0xFF;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string exePath = bwx::executablePath(argc > 0 ? argv[0] : "bwx");
    // Help, the version and the batch mode are done before the terminal is opened.
    const bwx::CommandLine command = bwx::parseCommandLineOptions({argv, argv + argc});
    if (command.action != bwx::StartAction::FullScreen)
      return bwx::runStartAction(command, bwx::filePlacesFor(exePath));
    return runFullScreen(command.programArgs, exePath, command.compareFile);
  } catch (const std::bad_alloc&) {
    // Memory ran out before the run began (or in a mode without the
    // terminal): the terminal was never taken, or has been given back.
    const bwx::MessageTable texts;
    const std::string_view line = texts.text(bwx::msg::NoMemory);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return bwx::msg::NoMemory;
  }
}
