// The real program saving its definitions on a full disk: "Write error",
// and the file on disk still the old text, whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/small_file_system.h"
#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

TEST(DefSaveFullDiskE2E, AFullDiskSaysWriteErrorAndKeepsTheOldText) {
  test::SmallFileSystem fs(64, 16);
  if (!fs.mounted()) GTEST_SKIP() << fs.reason();
  // Nearly a page: written in place, the longer text would fill the page and
  // then meet the full disk, leaving the file cut off mid-line.
  std::vector<std::string> lines = {"BWX 3.10", "/A"};
  for (int i = 0; i < 60; ++i)
    lines.push_back("U8 1 field" + std::to_string(100 + i) + std::string(50, ' ') + ";");
  const std::string old = test::crlf(lines);
  const std::string def = fs.file("t.DEF");
  {
    std::ofstream out(def, std::ios::binary);
    out << old;
  }
  fs.fill("filler");
  const test::TempDir dir;
  const std::string data = dir.write("d.bin", std::string(16, 'A'));

  SessionOptions o;
  o.args = {data, def};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("t.DEF]")) << t.screenText();
  // Three new lines of 80 characters; Enter stores one and opens the next.
  t.sendKeys("TAB DOWN INS");
  for (int i = 0; i < 3; ++i) {
    t.send("; " + std::string(77, 'z'));
    t.settle();
    t.sendKeys("ENTER");
  }
  t.sendKeys("ESCAPE F9");
  EXPECT_TRUE(t.waitForText("Write error")) << t.screenText();
  t.sendKeys("SPACE F10");
  EXPECT_TRUE(t.waitForText("Save def-file")) << t.screenText();
  t.sendKeys("N");
  EXPECT_TRUE(t.waitExit().exited);
  EXPECT_EQ(test::readFile(def), old);
  EXPECT_EQ(fs.names(), (std::vector<std::string>{"filler", "t.DEF"}));
}

}  // namespace
}  // namespace bwx::e2e
