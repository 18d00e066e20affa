#include "core/startup.h"

#include <cctype>

#include "base/exit.h"
#include "config/ini_file.h"
#include "console/alloc.h"
#include "core/program.h"
#include "core/wiring.h"
#include "layout/resize.h"

namespace bwx {
namespace {

constexpr std::size_t kBufferSlack = 16;

bool endsWithExe(std::string_view path) {
  if (path.size() < 4) return false;
  std::string_view tail = path.substr(path.size() - 4);
  return tail[0] == '.' && std::toupper(static_cast<unsigned char>(tail[1])) == 'E' &&
         std::toupper(static_cast<unsigned char>(tail[2])) == 'X' &&
         std::toupper(static_cast<unsigned char>(tail[3])) == 'E';
}

}  // namespace

// Only after the screen has been checked, so that a terminal too small
// says so whatever the memory. initFileWindow reuses the viewed file's
// buffer, which has the room already.
void allocateWorkingBuffers(Program& p) {
  allocOrExit(p.viewedFile.buffer, std::size_t{kViewedBufferSize} + kBufferSlack);
  initFileWindow(p.viewedFile, kViewedBufferSize, kViewedHalfWindow, &p.fileNotices);
  p.viewedFile.journal = &p.undo;
  allocOrExit(p.defText.text, std::size_t{kDefTextCapacity} + kBufferSlack);
  allocOrExit(p.defText.lineStarts, std::size_t{kMaxDefLines} + 1);
  allocOrExit(p.structure.rows, std::size_t{kMaxLayoutRows});
}

void parseCommandLine(Program& p, const std::vector<std::string>& args) {
  if (args.size() >= 2) p.viewedName = args[1];
  p.defText.nameGiven = args.size() >= 3;
  if (p.defText.nameGiven) p.defText.fileName = args[2];
  if (args.size() >= 4) exitProgram(msg::Usage);
}

std::string exeSiblingName(std::string_view path, std::string_view ext) {
  std::string name(endsWithExe(path) ? path.substr(0, path.size() - 4) : path);
  name += ext;
  return name;
}

void initialise(Program& p, const std::vector<std::string>& args, const std::string& exePath) {
  parseCommandLine(p, args);
  if (!p.console.screen.consoleStart()) exitProgram(msg::UnsupportedVideoMode);
  p.consoleInitialised = true;
  allocateWorkingBuffers(p);
  p.exePath = exePath;
  p.iniPath = exeSiblingName(exePath, ".INI");
  readIniFile(p, p.iniPath);
  initLayout(p);
  installPaneDrawers(p);
  installResizeRepaint(p);
  loadDefinitionFile(p);
  p.helpPath = exeSiblingName(exePath, ".HLP");
  if (!p.viewedName.empty()) openViewedFile(p);
}

}  // namespace bwx
