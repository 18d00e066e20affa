/*
 * Drives writeBlock and readBlock through their name and offset dialog, with scripted keys on a
 * fake platform and real temporary files behind them. The fixture opens a viewed file of 100
 * bytes, and each test sets the block, queues the keys and only then calls the command. Results
 * are checked on disk, in the file window and in the recorded status boxes. The file name is
 * shared between the commands of one test, so a name entered once is offered to the next.
 */
#include "blocks/block_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../fileio/file_fixture.h"
#include "blocks/block_dialog.h"
#include "blocks/block_marking.h"
#include "console/console.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

using test::patterned;
using test::RecordingNotices;
using test::TempFile;

// at + n must not go beyond the end of v. A block's end is inclusive, so the block 0x10 to 0x1F is
// slice(bytes, 0x10, 0x10).
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t at, std::size_t n) {
  return {v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + n)};
}

// The dump's F2 and Ctrl+F2 driven through the dialog on a fake console.
class BlockCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console.screen.consoleStart());
    initFileWindow(w.file, kViewedBufferSize, kViewedHalfWindow, &notices);
    openFileWindow(viewed.path(), w.file);
  }
  void TearDown() override { closeFileWindow(w.file); }
  BlockTarget target() { return BlockTarget{console, w, viewed.path(), fileName}; }
  void markBlock(FileOffset begin, FileOffset end) {
    w.block.begin = begin;
    w.block.end = end;
    w.block.state = BlockState::Marked;
  }
  std::string other() const { return viewed.dir() + "/other.bin"; }
  // A missing file gives the same empty result as an empty one. The character is kept as an int
  // until EOF is ruled out, so a byte FF does not end the reading.
  std::vector<std::uint8_t> readOther() const {
    std::vector<std::uint8_t> out;
    std::FILE* f = std::fopen(other().c_str(), "rb");
    if (!f) return out;
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return out;
  }
  // A status box opened for every command and every one closed again.
  void expectBoxesClosed(std::size_t commands) {
    EXPECT_EQ(notices.statuses, std::vector<MessageCode>(commands, 0));
    EXPECT_EQ(notices.open, 0);
    EXPECT_EQ(console.screen.windowCount(), 0);
  }

  // The order of these members matters: viewed is made from bytes, console from platform, and
  // notices has to outlive w, whose file window is given its address.
  const std::vector<std::uint8_t> bytes = patterned(100);
  TempFile viewed{bytes};
  FakePlatform platform{25, 80};
  Console console{platform};
  RecordingNotices notices;
  ViewedFile w;
  std::string fileName;
};

TEST_F(BlockCommandTest, WriteAsksForNameAndOffsetAndKeepsTheName) {
  markBlock(0x10, 0x1F);
  std::string screen;
  // Calls and keys form one queue, worked off while writeBlock runs. This call sees the dialog
  // before anything is typed; the second one sees it with the name entered and the offset still to
  // come.
  platform.call([&] { screen = platform.screenText(); });
  platform.keys("'" + other() + "' ENTER");
  std::string nameRow;
  platform.call([&] { nameRow = platform.row(console.screen.centreRow(3) + 1); });
  platform.keys("'a' ENTER");
  writeBlock(target());
  EXPECT_NE(nameRow.find("  File: " + other()), std::string::npos) << nameRow;
  EXPECT_NE(screen.find(kWriteBlockTitle), std::string::npos);
  EXPECT_NE(screen.find(" Block: Start:00000010, Length:00000010"), std::string::npos);
  EXPECT_NE(screen.find("Offset: ........ ( Hexadecimal )"), std::string::npos);
  EXPECT_EQ(fileName, other());
  // The name is offered again; an empty offset is the start, FFFFFFFF the end.
  platform.keys("ENTER ENTER ENTER 'FFFFFFFF' ENTER");
  writeBlock(target());
  writeBlock(target());
  const std::vector<std::uint8_t> block = slice(bytes, 0x10, 0x10);
  // The offset typed as a is hexadecimal, so the first write fills 0x0A to 0x19 of a new file, 26
  // bytes in all. The second covers 0 to 0x0F, overlapping the first, hence the order of the
  // copies. The third is appended, which makes 42 bytes.
  std::vector<std::uint8_t> expected(0x1a, 0);
  std::copy(block.begin(), block.end(), expected.begin() + 0xa);
  std::copy(block.begin(), block.end(), expected.begin());
  expected.insert(expected.end(), block.begin(), block.end());
  EXPECT_EQ(readOther(), expected);
  EXPECT_TRUE(notices.messages.empty());
  expectBoxesClosed(3);
  EXPECT_EQ(viewed.read(), bytes);
}

TEST_F(BlockCommandTest, ReadLandsAtTheCursorAndLeavesBlockAndCursor) {
  std::vector<std::uint8_t> source = patterned(64);
  std::reverse(source.begin(), source.end());
  std::FILE* f = std::fopen(other().c_str(), "wb");
  std::fwrite(source.data(), 1, source.size(), f);
  std::fclose(f);
  markBlock(0, 15);
  w.cursor = 40;
  platform.keys("'" + other() + "' ENTER '4' ENTER");
  readBlock(target());
  std::vector<std::uint8_t> expected = bytes;
  // The block supplies only the length, 16 bytes for 0 to 15. They come from offset 4 of the other
  // file and replace 40 to 55 of the viewed one.
  std::copy(source.begin() + 4, source.begin() + 20, expected.begin() + 40);
  EXPECT_EQ(viewed.read(), expected);
  // The open window must show the new byte too, not just the file on disk.
  EXPECT_EQ(*bytePointer(40, w.file), source[4]);
  EXPECT_EQ(w.cursor, 40u);
  EXPECT_EQ(w.block.state, BlockState::Marked);
  EXPECT_EQ(w.block.begin, 0u);
  EXPECT_EQ(w.block.end, 15u);
  expectBoxesClosed(1);
}

TEST_F(BlockCommandTest, EscapeInEitherFieldWritesNothing) {
  // The other file has 16 bytes, enough for the 10 of the block even from offset 1, so a read that
  // ignored Escape would change the viewed file.
  std::FILE* f = std::fopen(other().c_str(), "wb");
  std::fputs("0123456789abcdef", f);
  std::fclose(f);
  const std::vector<std::uint8_t> otherBefore = readOther();
  markBlock(0, 9);
  const std::string name = "'" + other() + "' ";
  for (const std::string& keys : {name + "ESCAPE", name + "ENTER '1' ESCAPE"}) {
    platform.keys(keys);
    writeBlock(target());
    // An accepted name is kept even if the offset is then cancelled, so it is cleared to give the
    // next command an empty field.
    fileName.clear();
    platform.keys(keys);
    readBlock(target());
    fileName.clear();
  }
  EXPECT_EQ(readOther(), otherBefore);
  EXPECT_EQ(viewed.read(), bytes);
  EXPECT_EQ(w.file.openMode(), OpenMode::ReadOnly);  // never switched to writing
  EXPECT_TRUE(notices.messages.empty());
  expectBoxesClosed(4);
}

TEST_F(BlockCommandTest, NothingHappensWithoutAMarkedBlock) {
  for (BlockState state : {BlockState::None, BlockState::Marking}) {
    w.block.state = state;
    // No keys are scripted: a dialog would ask for one and throw.
    EXPECT_NO_THROW(writeBlock(target()));
    EXPECT_NO_THROW(readBlock(target()));
  }
  expectBoxesClosed(0);
  EXPECT_TRUE(notices.messages.empty());
  // Asked of the file system directly, because readOther() cannot tell a missing file from an
  // empty one.
  EXPECT_EQ(::access(other().c_str(), F_OK), -1);
}

}  // namespace
}  // namespace bwx
