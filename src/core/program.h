#pragma once
// Program: all state of one run, owned in one place. main creates one on the
// terminal platform; a test creates one on the fake platform.

#include <string>
#include <vector>

#include "console/console.h"
#include "core/view_mode.h"
#include "definitions/def_text.h"
#include "dump/dump_state.h"
#include "fileio/file_window.h"
#include "layout/layout.h"
#include "structure/structure_layout.h"

namespace bwx {

class Program {
 public:
  explicit Program(Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the program with the command-line arguments (argv[0] included) and
  // returns the exit status; the one line for standard output goes to
  // lastLine. exePath is the program's real path (for its sibling files).
  int run(const std::vector<std::string>& args, const std::string& exePath);
  std::string lastLine;

  Console console;
  Layout layout;

  ViewMode currentMode = ViewMode::AsciiDump;
  ViewMode rememberedDump = ViewMode::AsciiDump;
  bool consoleInitialised = false;

  std::string viewedName;
  FileWindow viewedFile;
  DumpState dump;
  DumpView asciiView, hexView;

  DefText defText;
  StructureLayout structure;

  std::string iniPath, helpPath;
};

}  // namespace bwx
