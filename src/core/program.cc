#include "core/program.h"

#include <array>
#include <new>

#include "base/exit.h"
#include "core/startup.h"
#include "core/view_handlers.h"
#include "core/wiring.h"

namespace bwx {
namespace {

using ViewHandler = void (*)(Program&);
constexpr std::array<ViewHandler, kViewCount> kViewHandlers = {
    asciiDumpView, defFileView, structureView, hexDumpView, errorsView};

void runViews(Program& p) {
  for (;;) {
    while (p.currentMode != ViewMode::Quit) {
      const int view = index(p.currentMode);
      // Only a broken view could leave another value; the dump is a safe place to land.
      if (view >= kViewCount) p.currentMode = ViewMode::AsciiDump;
      kViewHandlers[index(p.currentMode)](p);
      followZoom(p, p.currentMode);
    }
    // Unsaved definitions that could not be saved keep the program running
    // in the dump last shown, rather than being lost with the exit.
    if (mayQuit(p)) return;
    p.currentMode = p.rememberedDump;
    followZoom(p, p.currentMode);
  }
}

// The exit sequence after the console was taken over. A failure inside it
// (the definition file cannot be saved, say) must not keep the terminal
// from being given back.
void shutDown(Program& p) {
  if (!p.consoleInitialised) return;
  p.consoleInitialised = false;
  try {
    closeViewedFile(p);
    releaseDefinitionFile(p);
  } catch (const ProgramExit&) {
  } catch (const std::bad_alloc&) {
  }
  p.console.screen.consoleRestore();
}

}  // namespace

Program::Program(Platform& platform) : console(platform) {}

int Program::run(const std::vector<std::string>& args, const std::string& programPath) {
  int status = 0;
  try {
    initialise(*this, args, programPath);
    runViews(*this);
    exitProgram(0);
  } catch (const ProgramExit& e) {
    status = e.code;
    if (!e.reason.empty()) failureLine = "bwx: " + e.reason;
  } catch (const std::bad_alloc&) {
    // Memory ran out where no helper catches it: the run ends as a start-up
    // shortage does, with the terminal given back and the message.
    status = msg::NoMemory;
  } catch (...) {
    shutDown(*this);
    throw;
  }
  shutDown(*this);
  lastLine = std::string(console.messages.text(status > 0 ? static_cast<MessageCode>(status) : msg::Banner));
  return status;
}

}  // namespace bwx
