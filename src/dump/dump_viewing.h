#pragma once
// DumpViewing: what the two dump views and the commands they run (search,
// replace, byte editing) work on, handed to them in place of the whole
// program.

#include <string>

namespace bwx {

class Console;
class Frame;
class HelpWindow;
class StructureViewer;
class MoveHistory;
class UndoJournal;
class View;
class FileMap;
struct DefText;
struct DumpState;
struct DumpView;
struct MapColours;
struct CompareColours;
struct CompareMemory;
struct ViewedFile;
struct Layout;
struct SearchSpec;
struct ViewSelection;

struct DumpViewing {
  Console& console;
  Layout& layout;
  Frame& frame;  // the full redraw and the view switch
  ViewSelection& modes;
  HelpWindow& help;
  ViewedFile& viewedFile;
  const std::string& viewedName;
  std::string& blockFileName;  // offered again by the next block command
  UndoJournal& undo;
  DumpState& dump;
  DumpView& asciiView;
  DumpView& hexView;
  // The dump views' search record, and a hit the next refresh highlights.
  SearchSpec& dumpSearch;
  bool& searchHitPending;
  DefText& defText;                  // Enter compiles it for the structure menu
  StructureViewer& structureViewer;  // and lays the chosen structure out there
  View& inspector;                   // the value inspector under the dumps
  FileMap& fileMap;                  // the map of the viewed file, kept while it stands
  const MapColours& mapColours;
  CompareMemory& compare;  // the compare view's second file and its undo, kept
  const CompareColours& compareColours;
  MoveHistory& moves;  // the inserts and deletes, to take back
};

}  // namespace bwx
