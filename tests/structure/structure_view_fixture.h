#pragma once
// A program on the fake screen with a small viewed file and a definition
// text in memory, one structure laid out and the structure view current:
// script keys, run the view, then look at the screen and the file's bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../definitions/def_fixture.h"
#include "../fileio/file_fixture.h"
#include "core/program.h"
#include "core/startup.h"
#include "definitions/def_compiler.h"
#include "layout/layout.h"
#include "platform/fake_platform.h"
#include "structure/structure_commands.h"
#include "structure/structure_view.h"

namespace bwx::test {

inline std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values) {
  std::vector<std::uint8_t> v;
  for (int b : values) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

struct StructureFixture {
  // defLines: the definition lines after the signature, over a file
  // holding bytes.
  StructureFixture(const std::vector<std::string>& defLines, const std::vector<std::uint8_t>& bytes,
                   int columns = 80)
      : file(bytes), fake(25, columns), program(fake) {
    Program& p = program;
    p.console().screen.consoleStart();
    initLayout(p.layout(), p.console());
    p.allocateBuffers();
    initFileWindow(p.viewedFile().file, kViewedBufferSize, kViewedHalfWindow, &notices);
    p.viewedName() = file.path();
    openFileWindow(p.viewedName(), p.viewedFile().file);
    std::vector<std::string> lines{"BWX 3.10"};
    lines.insert(lines.end(), defLines.begin(), defLines.end());
    setText(p.defText(), crlf(lines));
    compiled = compileDefinitions(p.defText()).structures();
    applyViewSettings(p.structView(), p.settings());
    p.modes().currentMode = ViewMode::StructureView;
  }
  // Lays the first structure out at offset at, as the structure menu does;
  // keys answer the messages the layout shows.
  bool layOut(FileOffset at = 0, const std::string& keys = "") {
    if (!keys.empty()) fake.keys(keys);
    program.viewedFile().cursor = at;
    return openStructureView(program.structureViewer().context(), 0);
  }
  ~StructureFixture() { closeFileWindow(program.viewedFile().file); }

  // Runs the view over the keys; F10 ends it.
  void run(const std::string& keys) {
    fake.keys(keys + " F10");
    program.modes().currentMode = ViewMode::StructureView;
    program.structureViewer().run();
  }
  // Runs fn when the script gets there (the program waits for a key).
  void look(std::function<void()> fn) { fake.call(std::move(fn)); }

  // The content line i of the structure pane.
  std::string paneLine(int i) const {
    return fake.row(program.layout().pane(ViewMode::StructureView).top + 1 + i);
  }
  LayoutRow& row(int r) { return program.structure().rows[r]; }
  StructureViewState& view() { return program.structView(); }

  TempFile file;
  RecordingNotices notices;
  FakePlatform fake;
  Program program;
  int compiled = 0;
};

}  // namespace bwx::test
