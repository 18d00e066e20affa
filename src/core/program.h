#pragma once
// Program: all state of one run, owned in one place. main creates one on the
// terminal platform; a test creates one on the fake platform.

#include <cstdint>
#include <string>
#include <vector>

#include "base/view_mode.h"
#include "config/help_window.h"
#include "config/settings.h"
#include "console/console.h"
#include "definitions/def_editor_view.h"
#include "definitions/def_text.h"
#include "definitions/errors_view.h"
#include "dump/dump_state.h"
#include "fileio/console_file_notices.h"
#include "fileio/undo_journal.h"
#include "fileio/viewed_file.h"
#include "layout/frame.h"
#include "layout/layout.h"
#include "search/search_spec.h"
#include "structure/structure_layout.h"
#include "structure/structure_view.h"
#include "structure/structure_view_state.h"
#include "views/dump_view.h"

namespace bwx {

class Program {
 public:
  explicit Program(Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the program with the command-line arguments (argv[0] included) and
  // returns the exit status; the one line for standard output goes to
  // lastLine. programPath is the program's real path (for its sibling files).
  int run(const std::vector<std::string>& args, const std::string& programPath);
  std::string lastLine;
  // After a failure that ended the program, the line for standard error
  // that names the file and the reason ("bwx: x.bin: Permission denied").
  std::string failureLine;

  // The view of mode (one of the five).
  View& view(ViewMode mode);

  Console console;
  Layout layout;
  ViewSelection modes;
  bool consoleInitialised = false;

  std::string viewedName;
  std::string blockFileName;  // offered again by the next block command
  ConsoleFileNotices fileNotices{console};
  ViewedFile viewedFile;
  // What the commands wrote into the viewed file, to take back.
  UndoJournal undo;
  DumpState dump;
  DumpView asciiView, hexView;
  // The dump views' search record, and a hit the next refresh highlights.
  SearchSpec dumpSearch;
  bool searchHitPending = false;

  DefText defText{DefText::Unallocated{}};
  // The definition editor's own search record: its pattern and position
  // are kept apart from the dump views' one.
  SearchSpec defSearch;
  StructureLayout structure{StructureLayout::Unallocated{}};
  StructureViewState structView;
  ViewSettings settings;

  std::string exePath, iniPath;
  HelpWindow help{console, fileNotices};

  Frame frame{console, layout, modes, viewedFile};
  DumpViewing dumpViewing{
      console,    layout,           frame,   modes,          help,      viewedFile,
      viewedName, blockFileName,    undo,    dump,           asciiView, hexView,
      dumpSearch, searchHitPending, defText, structureViewer};
  DumpViewer asciiViewer{dumpViewing, ViewMode::AsciiDump};
  DumpViewer hexViewer{dumpViewing, ViewMode::HexDump};
  DefinitionViewer definitionViewer{
      DefEditing{console, layout, frame, defText, defSearch, help, viewedFile, undo}};
  StructureViewer structureViewer{StructureContext{console, layout, frame, modes, help, viewedFile,
                                                   viewedName, blockFileName, dump, defText,
                                                   structure, structView, undo}};
  ErrorsViewer errorsViewer{frame, defText, help, viewedFile, undo};
};

}  // namespace bwx
