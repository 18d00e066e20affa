#pragma once
// ProgramState: all state of one run, owned by the Program that runs it and
// handed to its start-up. Members are declared so that each is built after
// everything it binds; the constructor names the order once more, and the
// compiler's reorder check keeps the two the same.

#include <string>

#include "base/view_mode.h"
#include "compare/compare_view.h"
#include "config/help_window.h"
#include "config/settings.h"
#include "console/console.h"
#include "definitions/def_editor_view.h"
#include "definitions/def_text.h"
#include "definitions/errors_view.h"
#include "dump/dump_state.h"
#include "fileio/console_file_notices.h"
#include "fileio/move_history.h"
#include "fileio/undo_journal.h"
#include "fileio/viewed_file.h"
#include "inspector/inspector_view.h"
#include "layout/frame.h"
#include "layout/layout.h"
#include "map/file_map.h"
#include "map/map_colours.h"
#include "search/search_spec.h"
#include "structure/structure_layout.h"
#include "structure/structure_view.h"
#include "structure/structure_view_state.h"
#include "views/dump_view.h"

namespace bwx {

struct ProgramState {
  explicit ProgramState(Platform& platform);
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  // What the views and commands share; none of these binds another.
  Console console;
  Layout layout;
  ViewSelection modes;
  bool consoleInitialised = false;

  std::string viewedName;
  std::string blockFileName;  // offered again by the next block command
  ConsoleFileNotices fileNotices;
  ViewedFile viewedFile;
  // What the commands wrote into the viewed file, and the inserts and
  // deletes made to it, to take back.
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
  // The map of the viewed file, kept from one showing to the next.
  FileMap fileMap;
  MapColours mapColours;
  // The file the compare view compares the viewed one with, and its colours.
  CompareMemory compare;
  CompareColours compareColours;
  InspectorState inspectorState;

  std::string exePath, iniPath;

  // What binds the members above, each after what it binds: the help and
  // the frame, then the views (the dumps hand their Enter to the structure
  // viewer, so it comes first).
  HelpWindow help;
  Frame frame;
  StructureViewer structureViewer;
  // The value inspector under the dumps, which the dumps hand their F8 to.
  InspectorView inspector;
  DumpViewing dumpViewing;
  DumpViewer asciiViewer, hexViewer;
  DefinitionViewer definitionViewer;
  ErrorsViewer errorsViewer;
};

}  // namespace bwx
