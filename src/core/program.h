#pragma once
// Program: one run of the program over its state. main creates one on the
// terminal platform; a test creates one on the fake platform and reaches
// the parts it checks through the accessors below.

#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/startup.h"

namespace bwx {

class Program {
 public:
  // The last line's room is had now: telling that memory ran out must not
  // need any.
  explicit Program(Platform& platform) : s_(platform) { lastLine_.reserve(kLastLineRoom); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the program with the command-line arguments (argv[0] included) and
  // returns the exit status; the one line for standard output goes to
  // lastLine. programPath is the program's real path (for its sibling files).
  int run(const std::vector<std::string>& args, const std::string& programPath);
  static constexpr std::size_t kLastLineRoom = 200;
  const std::string& lastLine() const { return lastLine_; }
  // After a failure that ended the program, the line for standard error
  // that names the file and the reason ("bwx: x.bin: Permission denied").
  const std::string& failureLine() const { return failureLine_; }

  // The view of mode (one of the five).
  View& view(ViewMode mode);

  // Everything, to read after a run (what the settings set, say).
  const ProgramState& state() const { return s_; }

  // The parts a test or a benchmark of one subsystem works on.
  Console& console() { return s_.console; }
  const Console& console() const { return s_.console; }
  Layout& layout() { return s_.layout; }
  const Layout& layout() const { return s_.layout; }
  ViewSelection& modes() { return s_.modes; }
  const ViewSelection& modes() const { return s_.modes; }
  Frame& frame() { return s_.frame; }
  HelpWindow& help() { return s_.help; }
  ViewedFile& viewedFile() { return s_.viewedFile; }
  const ViewedFile& viewedFile() const { return s_.viewedFile; }
  std::string& viewedName() { return s_.viewedName; }
  UndoJournal& undo() { return s_.undo; }
  DumpState& dump() { return s_.dump; }
  const DumpState& dump() const { return s_.dump; }
  SearchSpec& dumpSearch() { return s_.dumpSearch; }
  DefText& defText() { return s_.defText; }
  const DefText& defText() const { return s_.defText; }
  SearchSpec& defSearch() { return s_.defSearch; }
  StructureLayout& structure() { return s_.structure; }
  const StructureLayout& structure() const { return s_.structure; }
  StructureViewState& structView() { return s_.structView; }
  const StructureViewState& structView() const { return s_.structView; }
  StructureViewer& structureViewer() { return s_.structureViewer; }
  ViewSettings& settings() { return s_.settings; }
  bool consoleInitialised() const { return s_.consoleInitialised; }
  // The run starts in the compare view, the viewed file beside other.
  void compareWith(const std::string& other);
  // The start-up's buffers, for a test that drives one view without a run.
  void allocateBuffers() { allocateWorkingBuffers(s_); }

 private:
  void runViews();
  void shutDown();

  ProgramState s_;
  std::string lastLine_;
  std::string failureLine_;
};

}  // namespace bwx
