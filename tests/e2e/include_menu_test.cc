// A definition file of the user's own that includes the bundled one, in the
// real program: the menu offers both, the bundled structures marked with
// the file they come from, and the editor holds the user's own lines.

#include <gtest/gtest.h>

#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

TEST(IncludeMenu, TheMenuOffersTheIncludedStructuresAsSuch) {
  TempDir dir;
  const std::string own =
      dir.write("own.DEF", test::crlf({"BWX 3.10", "include " BWX_SOURCE_DIR "/data/bwx.DEF",
                                       "/Aaa own record", "U8 1 first byte"}));
  SessionOptions o;
  o.args = {BWX_SOURCE_DIR "/samples/sample.bin", own};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("ELF")) << t.screenText();
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("ELF64 program header  <bwx.DEF>")) << t.screenText();
  t.sendKeys("F3");  // sorted by title: the own record comes first
  ASSERT_TRUE(t.waitForText("(sorted by name)")) << t.screenText();
  EXPECT_NE(t.screenText().find("Aaa own record"), std::string::npos) << t.screenText();
  EXPECT_EQ(t.screenText().find("Aaa own record  <"), std::string::npos) << t.screenText();
  t.sendKeys("ESCAPE");
  t.settle();
  // The editor's title line counts the user's own four lines.
  t.sendKeys("ALTF3");
  ASSERT_TRUE(t.waitForText("include")) << t.screenText();
  EXPECT_NE(t.screenText().find("/4"), std::string::npos) << t.screenText();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

// A layout fault on a line of an included file names that file and line;
// the editor, which holds the user's own lines, is not offered.
TEST(IncludeMenu, ALayoutFaultInAnIncludedFileNamesItsLine) {
  TempDir dir;
  const std::string inner =
      dir.write("inner.DEF", test::crlf({"BWX 3.10", "/Counted", "n: I8 1 n", "C n text"}));
  const std::string own =
      dir.write("own.DEF", test::crlf({"BWX 3.10", "include inner.DEF", "/Outer", "* 1 Counted"}));
  const std::string data = dir.write("data.bin", std::string("\xFF\0\0\0", 4));
  SessionOptions o;
  o.args = {data, own};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("data.bin")) << t.screenText();
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("Outer")) << t.screenText();
  t.sendKeys("'Outer' ENTER");
  ASSERT_TRUE(t.waitForText("Invalid count in line 4 of " + inner)) << t.screenText();
  t.sendKeys("ENTER");
  t.settle();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
