#include "blocks/block_marking.h"

#include <gtest/gtest.h>

#include "../dump/dump_fixture.h"
#include "console/key_bar.h"

namespace bwx {
namespace {

using test::DumpHarness;
using test::Kind;

// One turn of the dump view's loop for a key: the block keys go to the block
// code, the rest to the navigation; then a block being marked follows the cursor.
struct MarkingHarness {
  explicit MarkingHarness(std::size_t size) : dump(test::letters(size), Kind::Hex) {}
  void press(KeyCode k) {
    if (k == '*') toggleBlockMark(dump.file, bars);
    else if (k == '[' || k == ']') gotoBlockEnd(dump.file, k);
    else dump.press(k);
    if (dump.file.block.state == BlockState::Marking) dump.file.block.end = dump.file.cursor;
  }
  void pressAll(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) press(k);
  }
  // The F2 flags of both dump views, plain and Ctrl, must agree.
  std::uint8_t blockKeysFlag() const {
    const std::uint8_t f = bars.asciiDump.plain.flags[1];
    EXPECT_EQ(bars.asciiDump.ctrl.flags[1], f);
    EXPECT_EQ(bars.hexDump.plain.flags[1], f);
    EXPECT_EQ(bars.hexDump.ctrl.flags[1], f);
    return f;
  }
  DumpHarness dump;
  KeyBars bars;
};

TEST(BlockMarking, EmptyFileMarksNothing) {
  MarkingHarness h(0);
  h.press('*');
  EXPECT_EQ(h.dump.file.block.state, BlockState::None);
  h.press('*');
  EXPECT_EQ(h.dump.file.block.state, BlockState::None);
  EXPECT_EQ(h.blockKeysFlag(), 0);
}

TEST(BlockMarking, StartFixRemoveInBothDirections) {
  const KeyCode R = key::RIGHT, L = key::LEFT;
  for (bool leftward : {false, true}) {
    MarkingHarness h(100);
    h.pressAll({R, R, R, R, R});  // cursor 5
    if (leftward) h.pressAll({R, R, R, '*', L, L, L, '*'});
    else h.pressAll({'*', R, R, R, '*'});
    ViewedFile& f = h.dump.file;
    ASSERT_EQ(f.block.state, BlockState::Marked) << leftward;
    EXPECT_EQ(f.block.begin, 5u) << leftward;
    EXPECT_EQ(f.block.end, 8u) << leftward;
    EXPECT_EQ(blockLength(f), 4u);
    EXPECT_EQ(h.blockKeysFlag(), 1);
    // A fixed block no longer follows the cursor.
    h.pressAll({R, R});
    EXPECT_EQ(f.block.end, 8u);
    h.press('*');
    EXPECT_EQ(f.block.state, BlockState::None);
    EXPECT_EQ(h.blockKeysFlag(), 0);
  }
}

TEST(BlockMarking, JustStartedBlockIsOneByteAndKeysStayOff) {
  MarkingHarness h(100);
  h.pressAll({key::RIGHT, '*'});
  EXPECT_EQ(h.dump.file.block.state, BlockState::Marking);
  EXPECT_EQ(h.dump.file.block.begin, 1u);
  EXPECT_EQ(h.dump.file.block.end, 1u);
  EXPECT_EQ(h.blockKeysFlag(), 0);
}

TEST(BlockMarking, BracketsJumpToTheEnds) {
  MarkingHarness h(100);
  ViewedFile& f = h.dump.file;
  // Without a block the keys do nothing.
  h.pressAll({key::RIGHT, '[', ']'});
  EXPECT_EQ(f.cursor, 1u);
  // While marking, [ goes back to where marking began and the block shrinks.
  h.pressAll({'*', key::DOWN, '['});
  EXPECT_EQ(f.cursor, 1u);
  EXPECT_EQ(f.block.end, 1u);
  // A fixed block: [ and ] reach both ends from anywhere.
  h.pressAll({key::DOWN, key::RIGHT, '*', key::RIGHT});
  ASSERT_EQ(f.block.state, BlockState::Marked);
  h.press('[');
  EXPECT_EQ(f.cursor, 1u);
  h.press(']');
  EXPECT_EQ(f.cursor, 18u);
}

}  // namespace
}  // namespace bwx
