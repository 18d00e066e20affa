#pragma once
// Runs a whole Program on the fake platform with a key script, and makes
// the small files (an initialisation file beside a fake executable) that
// such runs read.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/fake_platform.h"

namespace bwx::test {

// CR LF ends every line, as the program's text files have them.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// A temporary folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bwx-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
  }

 private:
  std::filesystem::path path_;
};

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
  const std::string& lastLine() const { return program.lastLine; }
  std::string screen() const { return fake.screenText(); }
};

}  // namespace bwx::test
