#include "core/startup.h"

#include <cctype>

#include "base/exit.h"
#include "config/file_places.h"
#include "config/ini_file.h"
#include "console/alloc.h"
#include "core/piped_input.h"
#include "core/program_state.h"
#include "core/settings_table.h"
#include "definitions/def_file.h"
#include "layout/layout.h"
#include "views/byte_commands.h"

namespace bwx {
namespace {

constexpr std::size_t kBufferSlack = 16;

}  // namespace

// Only after the screen has been checked, so that a terminal too small
// says so whatever the memory. initFileWindow reuses the viewed file's
// buffer, which has the room already.
void allocateWorkingBuffers(ProgramState& p) {
  allocOrExit(p.viewedFile.file.storage(), std::size_t{kViewedBufferSize} + kBufferSlack);
  initFileWindow(p.viewedFile.file, kViewedBufferSize, kViewedHalfWindow, &p.fileNotices);
  p.viewedFile.file.setJournal(&p.undo);
  allocOrExit(p.defText.text, std::size_t{kDefTextCapacity} + kBufferSlack);
  allocOrExit(p.defText.lineStarts, std::size_t{kMaxDefLines} + 1);
  allocOrExit(p.structure.rows, std::size_t{kMaxLayoutRows});
}

void parseCommandLine(ProgramState& p, const std::vector<std::string>& args) {
  if (args.size() >= 2) p.viewedName = args[1];
  p.defText.nameGiven = args.size() >= 3;
  if (p.defText.nameGiven) p.defText.fileName = args[2];
  if (args.size() >= 4) exitProgram(msg::Usage);
}

void initialise(ProgramState& p, const std::vector<std::string>& args, const std::string& exePath) {
  parseCommandLine(p, args);
  if (p.viewedName == kStandardInputName) refuseTerminalInput();
  if (!p.console.screen.consoleStart())
    throw ProgramExit{msg::UnsupportedVideoMode, p.console.screen.startProblem()};
  p.consoleInitialised = true;
  allocateWorkingBuffers(p);
  p.exePath = exePath;
  const FilePlaces places = filePlacesFor(exePath);
  p.iniPath = settingsFile(places);
  readIniFile(p.console, p.iniPath, iniSettingTable(p));
  initLayout(p.layout, p.console);
  // A line width of 0 (none configured) follows the screen: the screen's
  // width, or for the hex dump with its characters the bytes that fit.
  p.dump.widthFollowsScreen = p.dump.lineWidth == 0;
  if (p.dump.lineWidth == 0)
    p.dump.lineWidth = static_cast<std::uint32_t>(p.console.screen.columns());
  applyViewSettings(p.structView, p.settings);
  // The initialisation file has been read by now: its menu setting applies.
  p.defText.menu.showHidden = p.settings.showHidden != 0;
  loadDefText(p.defText, p.console, places);
  p.help.path = helpFile(places);
  // A failure to open the viewed file is fatal.
  if (p.viewedName == kStandardInputName) {
    openStandardInput(p);
  } else if (!p.viewedName.empty()) {
    finishCutMove(p.console, p.viewedName);
    openFileWindow(p.viewedName, p.viewedFile.file);
  }
}

}  // namespace bwx
