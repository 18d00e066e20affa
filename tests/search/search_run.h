#pragma once
// A program viewing bytes, with probes that note the cursor, the mark and
// the screen each time the program waits for a key; the viewed file can be
// read back from the disk afterwards.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../core/program_runner.h"

namespace bwx::test {

struct SearchRun : ProgramRun {
  explicit SearchRun(const std::string& bytes) { path = dir.write("view.bin", bytes); }
  void note() {
    fake.call([this] {
      cursors.push_back(program.viewedFile().cursor);
      marks.push_back(program.viewedFile().mark.length);
      screens.push_back(fake.screenText());
    });
  }
  void keys(const std::string& script) {
    fake.keys(script);
    note();
  }
  // Leaves the dump view; the exit status.
  int finish() {
    fake.keys("F10");
    return run({path});
  }
  std::string file() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool showed(std::size_t i, const std::string& text) const {
    return i < screens.size() && screens[i].find(text) != std::string::npos;
  }
  std::string path;
  std::vector<FileOffset> cursors, marks;
  std::vector<std::string> screens;
};

}  // namespace bwx::test
