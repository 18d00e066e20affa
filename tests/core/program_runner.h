#pragma once
// Runs a whole Program on the fake platform with a key script, and makes
// the small files (an initialisation file beside a fake executable) that
// such runs read.

#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "core/program.h"
#include "platform/fake_platform.h"

namespace bwx::test {

// A fresh program on a fake screen, with its executable in a folder of its
// own that holds a valid definition file (write more files with dir.write).
// Script keys on fake, then run().
struct ProgramRun {
  explicit ProgramRun(int rows = 25, int cols = 80) : fake(rows, cols), program(fake) {
    dir.write("bwx.DEF", crlf({"BWX 3.10"}));
  }
  TempDir dir;
  FakePlatform fake;
  Program program;

  // args are the command-line arguments after the program's name.
  int run(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{"bwx"};
    argv.insert(argv.end(), args.begin(), args.end());
    return program.run(argv, dir.file("bwx"));
  }
  const std::string& lastLine() const { return program.lastLine(); }
  std::string screen() const { return fake.screenText(); }
};

}  // namespace bwx::test
