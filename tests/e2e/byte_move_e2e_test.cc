// Inserting and deleting bytes through the real program on a pty, and the
// start that finishes a move cut short.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"
#include "fileio/byte_move.h"

namespace bwx::e2e {
namespace {

std::string bytesOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string letters(std::size_t n) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(ByteMoveE2E, InsertThenDeleteAtTheCursor) {
  const test::TempDir dir;
  dir.write("s.DEF", "BWX 3.10\r\n/Record\r\nU8 4 head\r\n");
  const std::string before = letters(200);
  const std::string data = dir.write("data.bin", before);
  SessionOptions o;
  o.args = {"data.bin", "s.DEF"};
  o.cwd = dir.dir();
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("[s.DEF]")) << t.screenText();
  t.sendKeys("RIGHT RIGHT RIGHT RIGHT RIGHT INS");
  ASSERT_TRUE(t.waitForText("Insert bytes:", 20000)) << t.screenText();
  t.sendKeys("'4' ENTER");
  ASSERT_TRUE(t.waitForText("Byte value:", 20000)) << t.screenText();
  t.sendKeys("'0x2A' ENTER");
  std::string want = before;
  want.insert(5, "****");
  EXPECT_TRUE(t.waitFor([&] { return bytesOf(data) == want; }, 20000)) << t.screenText();
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(0).find(" 204 ") != std::string::npos; }, 20000))
      << t.rowText(0);
  // Without a block, Del asks how many bytes go from the cursor on.
  t.settle();
  t.sendKeys("RIGHT RIGHT DEL");
  ASSERT_TRUE(t.waitForText("Delete bytes:", 20000)) << t.screenText();
  t.sendKeys("'3' ENTER");
  const std::string inserted = want;
  want.erase(7, 3);
  EXPECT_TRUE(t.waitFor([&] { return bytesOf(data) == want; }, 20000)) << t.screenText();
  // Undone in turn, then the insert done again. Each key goes once the
  // program has shown the last step and gone quiet, so that it is not
  // taken for type-ahead.
  const auto press = [&t](const char* bytes, const std::string& shown) {
    t.settle();
    t.send(bytes);
    return t.waitForText(shown, 20000);
  };
  // Each report stands on the title row and takes no key: the next undo
  // or redo acts at once.
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(0).find(" 201 ") != std::string::npos; }, 20000));
  EXPECT_TRUE(press("\x1a", "Undone: Delete, 3 bytes")) << t.screenText();  // Ctrl-Z
  EXPECT_EQ(bytesOf(data), inserted);
  EXPECT_TRUE(press("\x1a", "Undone: Insert, 4 bytes")) << t.screenText();
  EXPECT_EQ(bytesOf(data), before);
  EXPECT_TRUE(press("\x19", "Redone: Insert, 4 bytes")) << t.screenText();  // Ctrl-Y
  EXPECT_EQ(bytesOf(data), inserted);
  EXPECT_NE(t.rowText(0).find("Redone: Insert, 4 bytes"), std::string::npos) << t.rowText(0);
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
  EXPECT_FALSE(moveJournalExists(data));
}

// A move stopped half way, as by a kill; the next start finishes it.
struct CutAfterTwoPieces : MoveWatch {
  bool cutAt(MoveStep s, std::uint64_t piece) override {
    return s == MoveStep::PieceWritten && piece == 2;
  }
};

TEST(ByteMoveE2E, TheNextStartFinishesAMoveCutShortAndSaysSo) {
  const test::TempDir dir;
  dir.write("s.DEF", "BWX 3.10\r\n/Record\r\nU8 4 head\r\n");
  const std::string before = letters(50000);
  const std::string data = dir.write("data.bin", before);
  {
    const int fd = ::open(data.c_str(), O_RDWR);
    CutAfterTwoPieces cut;
    EXPECT_THROW((void)moveBytes(fd, data, {MoveKind::Delete, 100, 7, 0, 4096}, &cut), MoveCut);
    ::close(fd);
  }
  ASSERT_TRUE(moveJournalExists(data));
  SessionOptions o;
  o.args = {"data.bin", "s.DEF"};
  o.cwd = dir.dir();
  TerminalSession t(o);
  EXPECT_TRUE(t.waitForText("An insert or delete cut short was finished")) << t.screenText();
  t.sendKeys("x");
  ASSERT_TRUE(t.waitForText("[s.DEF]")) << t.screenText();
  std::string want = before;
  want.erase(100, 7);
  EXPECT_EQ(bytesOf(data), want);
  EXPECT_FALSE(moveJournalExists(data));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// F3, then Ins: the typed characters go into the file at once, in front
// of the cursor's byte; the title row says the mode; one undo takes the run.
TEST(ByteMoveE2E, InsertModeTypesBytesIntoTheFile) {
  const test::TempDir dir;
  dir.write("s.DEF", "BWX 3.10\r\n/Record\r\nU8 4 head\r\n");
  const std::string before = letters(300);
  const std::string data = dir.write("data.bin", before);
  SessionOptions o;
  o.args = {"data.bin", "s.DEF"};
  o.cwd = dir.dir();
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("[s.DEF]")) << t.screenText();
  t.sendKeys("RIGHT RIGHT F3");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(0).find("Overwrite") != std::string::npos; }, 20000))
      << t.rowText(0);
  t.sendKeys("INS");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(0).find("Insert") != std::string::npos; }, 20000))
      << t.rowText(0);
  t.send("XYZ");
  std::string want = before;
  want.insert(2, "XYZ");
  EXPECT_TRUE(t.waitFor([&] { return bytesOf(data) == want; }, 20000)) << t.screenText();
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(0).find(" 303 ") != std::string::npos; }, 20000))
      << t.rowText(0);
  t.sendKeys("ENTER");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(0).find("Insert") == std::string::npos; }, 20000))
      << t.rowText(0);
  t.settle();
  t.send("\x1a");  // Ctrl-Z
  EXPECT_TRUE(t.waitForText("Undone: Insert, 3 bytes", 20000)) << t.screenText();
  EXPECT_EQ(bytesOf(data), before);
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
  EXPECT_FALSE(moveJournalExists(data));
}

// Esc after two pieces, then a stop dead while the move is taken back:
// the next start finishes the taking back and says so.
struct EscThenCut : MoveWatch {
  void progress(std::uint64_t done, std::uint64_t) override { escaped = escaped || done >= 2; }
  bool takeBack() override { return escaped; }
  bool cutAt(MoveStep s, std::uint64_t) override {
    return escaped && s == MoveStep::PieceWritten && ++pieces == 1;
  }
  bool escaped = false;
  int pieces = 0;
};

TEST(ByteMoveE2E, TheNextStartFinishesTakingBackAMoveAndSaysSo) {
  const test::TempDir dir;
  dir.write("s.DEF", "BWX 3.10\r\n/Record\r\nU8 4 head\r\n");
  const std::string before = letters(50000);
  const std::string data = dir.write("data.bin", before);
  {
    const int fd = ::open(data.c_str(), O_RDWR);
    EscThenCut cut;
    EXPECT_THROW((void)moveBytes(fd, data, {MoveKind::Insert, 100, 7, 0, 4096}, &cut), MoveCut);
    ::close(fd);
  }
  ASSERT_TRUE(moveJournalExists(data));
  SessionOptions o;
  o.args = {"data.bin", "s.DEF"};
  o.cwd = dir.dir();
  TerminalSession t(o);
  EXPECT_TRUE(t.waitForText("An insert or delete cut short was taken back")) << t.screenText();
  t.sendKeys("x");
  ASSERT_TRUE(t.waitForText("[s.DEF]")) << t.screenText();
  EXPECT_EQ(bytesOf(data), before);
  EXPECT_FALSE(moveJournalExists(data));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

}  // namespace
}  // namespace bwx::e2e
