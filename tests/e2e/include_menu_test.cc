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
  ASSERT_TRUE(t.waitForText("ELF64 file header  <bwx.DEF>")) << t.screenText();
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

}  // namespace
}  // namespace bwx::e2e
