// Every write the program makes to a user's file is committed: the real
// program under strace, with each fsync and fdatasync named by its file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::readFile;
using test::TempDir;

constexpr const char* kStrace = "/usr/bin/strace";

// The files the log's commits that succeeded name: "fsync(5</dir/x>) = 0"
// gives /dir/x.
std::vector<std::string> committedFiles(const std::string& log) {
  std::vector<std::string> files;
  for (const char* call : {"fsync(", "fdatasync("}) {
    for (std::size_t at = log.find(call); at != std::string::npos; at = log.find(call, at + 1)) {
      const std::size_t open = log.find('<', at), close = log.find(">)", at);
      const std::size_t end = log.find('\n', at);
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      if (log.substr(close, end - close).find("= 0") == std::string::npos) continue;  // failed
      files.push_back(log.substr(open + 1, close - open - 1));
    }
  }
  return files;
}

TEST(FsyncE2E, AnEditAndADefinitionSaveAreCommittedToTheirFiles) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "no strace";
  TempDir dir;
  const std::string file = dir.write("data.bin", std::string(64, 'a'));
  const std::string def = dir.write("my.def", "BWX 3.10\r\n/A\r\nU8 1 x\r\n");
  const std::string log = dir.file("strace.log");
  SessionOptions o;
  o.exe = kStrace;
  o.args = {"-f", "-y", "-e", "trace=fsync,fdatasync", "-o", log, BWX_EXE, file, def};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("data.bin", 10000)) << t.screenText();
  t.settle();
  // A byte typed over in the dump and written with F9.
  t.sendKeys("F3 'z' F9");
  ASSERT_TRUE(t.waitFor([&] { return readFile(file)[0] == 'z'; }, 10000)) << t.screenText();
  t.settle();
  // A definition line changed and the file saved with F9 in the editor.
  t.sendKeys("ALTF3");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("Save") != std::string::npos; }, 10000))
      << t.screenText();
  t.sendKeys("CTRLHOME DOWN F3 END '2' ENTER ESCAPE F9");
  ASSERT_TRUE(t.waitFor([&] { return readFile(def).find("/A2") != std::string::npos; }, 10000))
      << t.screenText();
  t.sendKeys("ESCAPE F10");
  const ExitStatus s = t.waitExit(10000);
  EXPECT_TRUE(s.exited);
  const std::string calls = readFile(log);
  const std::vector<std::string> files = committedFiles(calls);
  EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << calls;
  // The definitions are written whole beside the file, then renamed over
  // it: the commit names the file that became it, then the folder.
  const bool defCommitted = std::any_of(files.begin(), files.end(), [&](const std::string& f) {
    return f != file && f != dir.dir() && f.rfind(dir.dir() + "/", 0) == 0;
  });
  EXPECT_TRUE(defCommitted) << calls;
  EXPECT_NE(std::find(files.begin(), files.end(), dir.dir()), files.end()) << calls;
}

}  // namespace
}  // namespace bwx::e2e
