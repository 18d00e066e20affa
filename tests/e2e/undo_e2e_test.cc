// Typing over bytes and taking commands back through the real program on a
// pseudo-terminal, with the keys as xterm sends them and the file checked on
// disk after every step.

#include <gtest/gtest.h>

#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::readFile;
using test::TempDir;

// xterm sends Alt-Backspace as Esc and the erase character.
constexpr std::string_view kAltBackspace = "\x1b\x7f";

TEST(UndoE2E, TwoHexBytesWrittenThenTakenBack) {
  TempDir dir;
  std::string original(300, '.');
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>('a' + i % 26);
  const std::string file = dir.write("bytes.bin", original);
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("bytes.bin")) << t.screenText();
  t.sendKeys("BACKSPACE RIGHT F3 '00ff'");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(2).rfind(" 61 00 FF 64", 0) == 0; }))
      << t.screenText();
  EXPECT_EQ(readFile(file), original) << "nothing is written before F9";
  // The terminal's cursor waits on the high digit of the next byte.
  EXPECT_EQ(t.cursorRow(), 2);
  EXPECT_EQ(t.cursorCol(), 3 * 3 + 1);
  EXPECT_TRUE(t.cursorVisible());
  t.sendKeys("F9");
  ASSERT_TRUE(t.waitFor([&] {
    return readFile(file).substr(0, 4) == std::string(
                                              "a\0\xff"
                                              "d",
                                              4);
  }));
  // Keys typed while the write is still going are type-ahead, which the
  // dump drops: the program must be waiting again first, with its own bar.
  ASSERT_TRUE(
      t.waitFor([&] { return t.rowText(t.rows() - 1).find("3Edit") != std::string::npos; }));
  t.settle();
  t.send(kAltBackspace);
  // The report stands on the title row; the next key acts.
  ASSERT_TRUE(t.waitFor([&] {
    return t.rowText(0).find("Undone: Edit, 2 changes") != std::string::npos;
  })) << t.screenText();
  EXPECT_TRUE(readFile(file) == original);
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
  EXPECT_TRUE(readFile(file) == original);
}

TEST(UndoE2E, ReplaceAllOfAThousandHitsThenUndo) {
  TempDir dir;
  std::string original;
  for (int i = 0; i < 1000; ++i) original += "key=" + std::to_string(i) + ";";
  const std::string file = dir.write("hits.bin", original);
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("hits.bin")) << t.screenText();
  t.sendKeys("CTRLF3 'key' ENTER 'KEY' ENTER");
  ASSERT_TRUE(t.waitForText("(Y)es, (N)o, (A)ll ?")) << t.screenText();
  t.sendKeys("A");
  ASSERT_TRUE(t.waitForText("Total replaces: 1000")) << t.screenText();
  EXPECT_EQ(readFile(file).find("key"), std::string::npos);
  // The final report is a box: a key closes it.
  t.sendKeys("SPACE");
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("Total replaces") == std::string::npos; }))
      << t.screenText();
  t.settle();
  t.send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(t.waitForText("Undone: Replace All, 1000 changes")) << t.screenText();
  EXPECT_TRUE(readFile(file) == original);
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// A block read at the last byte writes past the end: undo gives the file
// back its old length, redo lengthens it again.
TEST(UndoE2E, BlockReadThatLengthenedTheFileIsCutBackByUndo) {
  TempDir dir;
  const std::string original = "0123456789abcdef";
  const std::string file = dir.write("short.bin", original);
  const std::string source = dir.write("source.bin", "QRSTUVWXYZ");
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("short.bin")) << t.screenText();
  t.sendKeys("'*' RIGHT RIGHT RIGHT '*' CTRLEND CTRLF2");
  ASSERT_TRUE(t.waitForText("Length:00000004")) << t.screenText();
  t.sendKeys("'" + source + "' ENTER ENTER");
  ASSERT_TRUE(t.waitFor([&] { return readFile(file).size() == 19; })) << t.screenText();
  EXPECT_EQ(readFile(file), "0123456789abcdeQRST");
  t.send(kAltBackspace);
  ASSERT_TRUE(t.waitForText("Undone: Block read, 1 change")) << t.screenText();
  EXPECT_EQ(readFile(file), original);
  // The Ctrl-Y typed next redoes: the report took no key.
  t.send("\x19");  // Ctrl-Y
  ASSERT_TRUE(t.waitForText("Redone: Block read, 1 change")) << t.screenText();
  EXPECT_EQ(readFile(file), "0123456789abcdeQRST");
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

}  // namespace
}  // namespace bwx::e2e
