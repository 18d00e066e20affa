// Whole sessions through the real program and what they leave behind: a
// session that only looks changes neither the viewed file nor the definition
// file, and repeated edits do not pile up handles on the viewed file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

namespace fs = std::filesystem;

using test::readFile;

// Copies of the bundled sample and definition file in a folder of their own,
// both dated in the past so that any write shows in the modification time.
struct SessionFiles {
  SessionFiles() {
    char tmpl[] = "/tmp/bwx-e2e-XXXXXX";
    dir = ::mkdtemp(tmpl);
    viewed = dir + "/sample.bin";
    defs = dir + "/defs.DEF";
    fs::copy_file(std::string(BWX_SOURCE_DIR) + "/samples/sample.bin", viewed);
    fs::copy_file(std::string(BWX_SOURCE_DIR) + "/data/bwx.DEF", defs);
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(viewed, past);
    fs::last_write_time(defs, past);
  }
  ~SessionFiles() { fs::remove_all(dir); }
  SessionOptions options() const {
    SessionOptions o;
    o.rows = 30;
    o.cols = 100;
    o.args = {viewed, defs};
    o.cwd = dir;
    return o;
  }
  std::string dir, viewed, defs;
};

// The program's open descriptors that lead to path.
int handlesOn(pid_t pid, const std::string& path) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code rc;
    if (fs::read_symlink(e.path(), rc) == path) ++n;
  }
  return n;
}

TEST(SessionFiles, LookingAroundEverywhereWritesNeitherFile) {
  SessionFiles f;
  const std::string viewedBefore = readFile(f.viewed), defsBefore = readFile(f.defs);
  const auto viewedTime = fs::last_write_time(f.viewed), defsTime = fs::last_write_time(f.defs);

  TerminalSession t(f.options());
  ASSERT_TRUE(t.waitForText("ELF")) << t.screenText();
  // Dumps, the structure road with an edit begun and abandoned, the
  // definition editor with a line edit abandoned, a search, help, a zoom.
  t.sendKeys("RIGHT DOWN PGDOWN CTRLEND CTRLHOME BACKSPACE + - CTRLF1 CTRLF1 ALTF9 ALTF9");
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("ELF64 file header")) << t.screenText();
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("[ELF64 file header]")) << t.screenText();
  t.sendKeys("DOWN DOWN ENTER ESCAPE DOWN");
  t.sendKeys("ALTF3 DOWN F3 END ESCAPE CTRLEND CTRLHOME");
  t.sendKeys("ALTF1 F7 E L F ENTER SHIFTF7 ALTH ESCAPE");
  t.resize(25, 80);
  t.settle();
  t.sendKeys("F10");
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited) << t.screenText();
  EXPECT_EQ(s.code, 0);

  EXPECT_EQ(readFile(f.viewed), viewedBefore);
  EXPECT_EQ(readFile(f.defs), defsBefore);
  EXPECT_EQ(fs::last_write_time(f.viewed), viewedTime);
  EXPECT_EQ(fs::last_write_time(f.defs), defsTime);
}

TEST(SessionFiles, RepeatedEditsAndDefinitionSavesKeepOneHandleEach) {
  SessionFiles f;
  TerminalSession t(f.options());
  ASSERT_TRUE(t.waitForText("ELF")) << t.screenText();
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("ELF64 file header")) << t.screenText();
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("[ELF64 file header]")) << t.screenText();
  // The version field, written three times over; each write is waited
  // for on disk, so that no key arrives while the program is busy.
  for (int i = 0; i < 11; ++i) t.sendKeys("DOWN");
  ASSERT_TRUE(t.waitForText("12/22")) << t.screenText();
  for (const char digit : {'5', '6', '7'}) {
    t.sendKeys(std::string("ENTER BACKSPACE ") + digit + " F9");
    ASSERT_TRUE(t.waitFor([&] { return readFile(f.viewed)[0x14] == digit - '0'; }, 20000))
        << t.screenText();
    // The row shows the value written: the program has taken the write back
    // and waits for the next key, which a busy program would drop.
    ASSERT_TRUE(t.waitForText(std::string("e_version\u2502") + digit, 20000)) << t.screenText();
  }
  // The definition text changed and saved twice: a blank added to the end
  // of the first comment line, then of the second; each save waited for.
  // A program still busy after the write drops type-ahead: Alt-F3 again
  // until the definition editor shows (where Alt-F3 keeps it).
  bool inEditor = false;
  for (int attempt = 0; attempt < 5 && !inEditor; ++attempt) {
    t.sendKeys("ALTF3");
    inEditor =
        t.waitFor([&] { return t.rowText(t.rows() - 1).find("Save") != std::string::npos; }, 3000);
  }
  ASSERT_TRUE(inEditor) << t.screenText();
  t.sendKeys("CTRLHOME DOWN");
  for (const char* saved : {"bwx. \r\n", "bwx. \r\n; \r\n"}) {
    t.sendKeys("F3 END SPACE ENTER ESCAPE F9");
    ASSERT_TRUE(t.waitFor([&] { return readFile(f.defs).find(saved) != std::string::npos; }, 20000))
        << t.screenText();
  }
  t.settle();
  EXPECT_EQ(handlesOn(t.pid(), f.viewed), 1) << t.screenText();
  EXPECT_EQ(handlesOn(t.pid(), f.defs), 1) << t.screenText();
  EXPECT_EQ(static_cast<unsigned char>(readFile(f.viewed)[0x14]), 7u) << t.screenText();
  EXPECT_NE(readFile(f.defs).find("bwx. \r\n; \r\n"), std::string::npos) << t.screenText();

  t.sendKeys("F10");
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited) << t.screenText();
  EXPECT_EQ(s.code, 0);
}

}  // namespace
}  // namespace bwx::e2e
