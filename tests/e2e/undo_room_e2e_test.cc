// A long block read with the temporary folder (TMPDIR) nearly full, through
// the real program: it asks before it writes, No leaves the file as it was,
// Yes reads the block and there is then nothing to undo.

#include <gtest/gtest.h>

#include <string>

#include "../support/small_file_system.h"
#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::readFile;
using test::TempDir;

constexpr std::string_view kAltBackspace = "\x1b\x7f";

TEST(UndoRoomE2E, ALongBlockReadAsksFirstWhenTheTemporaryFolderIsFull) {
  test::SmallFileSystem fs(1024, 16);
  if (!fs.mounted()) GTEST_SKIP() << fs.reason();
  TempDir dir;
  std::string original(6 << 20, '\0');
  for (std::size_t i = 0; i < original.size(); ++i)
    original[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  const std::string file = dir.write("image.bin", original);
  std::string block(6 << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 26);
  const std::string source = dir.write("block.bin", block);
  SessionOptions o;
  o.args = {file};
  o.env = {"TMPDIR=" + fs.file("")};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("image.bin")) << t.screenText();
  // A block of 5 MiB and one byte from offset 0, read over the file at 1000.
  t.sendKeys("'*' F5 '500000' ENTER '*' F5 '3e8' ENTER");
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    t.sendKeys("CTRLF2");
    ASSERT_TRUE(t.waitForText("Length:")) << t.screenText();
    // The dialog keeps the name from the first time.
    t.sendKeys(answer[0] == 'n' ? "'" + source + "' ENTER ENTER" : std::string("ENTER ENTER"));
    ASSERT_TRUE(t.waitForText("Undo has no room for what this overwrites")) << t.screenText();
    EXPECT_EQ(readFile(file), original) << "nothing is written before the answer";
    t.sendKeys(answer);
  }
  std::string expected = original;
  expected.replace(1000, (5 << 20) + 1, block, 0, (5 << 20) + 1);
  ASSERT_TRUE(t.waitFor([&] { return readFile(file) == expected; }, 20000)) << t.screenText();
  t.settle();
  t.send(kAltBackspace);
  ASSERT_TRUE(t.waitForText("Nothing to undo")) << t.screenText();
  EXPECT_EQ(readFile(file), expected);
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

}  // namespace
}  // namespace bwx::e2e
