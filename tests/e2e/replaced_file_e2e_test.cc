// A file another program replaced under the viewed one, through the real
// program: an edit is not written to either file, the user is told what
// happened and may open the new file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::readFile;
using test::TempDir;

TEST(ReplacedFileE2E, AnEditAsksToOpenTheNewFileAndWritesNeither) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    const std::string old(300, 'o');
    const std::string file = dir.write("viewed.bin", old);
    SessionOptions o;
    o.args = {file};
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText("viewed.bin")) << t.screenText();
    // Another program writes a new file and renames it over the viewed one.
    const std::string fresh(200, 'n');
    const std::string other = dir.write("new.bin", fresh);
    ASSERT_EQ(std::rename(other.c_str(), file.c_str()), 0);
    t.sendKeys("F3 'z' F9");
    ASSERT_TRUE(t.waitForText("The file was replaced since it was opened: reopen it?"))
        << t.screenText();
    t.sendKeys(answer);
    if (answer[0] == 'y') {
      // The new file's length and bytes on the screen.
      ASSERT_TRUE(t.waitForText("200")) << t.screenText();
      ASSERT_TRUE(t.waitFor([&] { return t.rowText(2).find("nnnn") != std::string::npos; }))
          << t.screenText();
    } else {
      ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("reopen it?") == std::string::npos; }))
          << t.screenText();
    }
    EXPECT_EQ(readFile(file), fresh);
    t.sendKeys("ESCAPE F10");
    const ExitStatus s = t.waitExit();
    EXPECT_TRUE(s.exited) << t.screenText();
    EXPECT_EQ(readFile(file), fresh);
  }
}

}  // namespace
}  // namespace bwx::e2e
