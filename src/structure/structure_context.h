#pragma once
// StructureContext: what the structure view, its editor and its commands
// work on, handed to them in place of the whole program.

#include <string>

namespace bwx {

class Console;
class Frame;
class HelpWindow;
class UndoJournal;
struct DefText;
struct DumpState;
struct ViewedFile;
struct Layout;
struct StructureLayout;
struct StructureViewState;
struct ViewSelection;

struct StructureContext {
  Console& console;
  Layout& layout;
  Frame& frame;  // the full redraw and the view switch
  ViewSelection& modes;
  HelpWindow& help;
  ViewedFile& viewedFile;
  const std::string& viewedName;
  std::string& blockFileName;  // offered again by the next block command
  DumpState& dump;             // its top line, kept over a new layout
  DefText& defText;
  StructureLayout& structure;
  StructureViewState& structView;
  UndoJournal& undo;
};

}  // namespace bwx
