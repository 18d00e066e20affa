#include "core/program.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "base/exit.h"
#include "core/startup.h"
#include "definitions/def_file.h"

namespace bwx {

void Program::runViews() {
  ProgramState& p = s_;
  for (;;) {
    while (p.modes.currentMode != ViewMode::Quit) {
      view(p.modes.currentMode).run();
      followZoom(p.layout, p.console.screen.rows(), p.modes.currentMode);
    }
    // Unsaved definitions that could not be saved keep the program running
    // in the dump last shown, rather than being lost with the exit.
    if (offerDefSaveBeforeQuit(p.defText, p.console)) return;
    p.modes.currentMode = p.modes.rememberedDump;
    followZoom(p.layout, p.console.screen.rows(), p.modes.currentMode);
  }
}

// The exit sequence after the console was taken over. A failure inside it
// (the definition file cannot be saved, say) must not keep the terminal
// from being given back.
void Program::shutDown() {
  ProgramState& p = s_;
  if (!p.consoleInitialised) return;
  p.consoleInitialised = false;
  try {
    closeFileWindow(p.viewedFile.file);
    // Offers to save a changed definition text, then forgets it.
    unloadDefText(p.defText, p.console);
  } catch (const ProgramExit&) {
  } catch (const std::bad_alloc&) {}
  p.console.screen.consoleRestore();
}

View& Program::view(ViewMode mode) {
  switch (mode) {
    case ViewMode::AsciiDump: return s_.asciiViewer;
    case ViewMode::DefFile: return s_.definitionViewer;
    case ViewMode::StructureView: return s_.structureViewer;
    case ViewMode::HexDump: return s_.hexViewer;
    case ViewMode::ErrorsView: return s_.errorsViewer;
    default: break;
  }
  // Every view leaves one of the five modes or Quit behind.
  assert(false && "no view for this mode");
  return s_.asciiViewer;
}

void Program::compareWith(const std::string& other) {
  s_.compare.otherName = other;
  // The dump takes the compare key first of all.
  s_.console.keyboard.pushKey(key::ALTC);
}

int Program::run(const std::vector<std::string>& args, const std::string& programPath) {
  int status = 0;
  try {
    initialise(s_, args, programPath);
    runViews();
    exitProgram(0);
  } catch (const ProgramExit& e) {
    status = e.code;
    try {
      if (!e.reason.empty()) failureLine_ = "bwx: " + e.reason;
    } catch (const std::bad_alloc&) {
      // The reason goes untold; the last line and the status still come.
    }
  } catch (const std::bad_alloc&) {
    // Memory ran out where no helper catches it: the run ends as a start-up
    // shortage does, with the terminal given back and the message.
    status = msg::NoMemory;
  } catch (...) {
    shutDown();
    throw;
  }
  shutDown();
  const std::string_view text =
      s_.console.messages.text(status > 0 ? static_cast<MessageCode>(status) : msg::Banner);
  lastLine_.assign(text.substr(0, std::min(text.size(), lastLine_.capacity())));
  return status;
}

}  // namespace bwx
