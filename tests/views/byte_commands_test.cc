#include "views/byte_commands.h"

#include <gtest/gtest.h>

namespace bwx {
namespace {

TEST(FollowMove, OffsetsBehindTheChangeMoveWithTheirBytes) {
  struct Case {
    MoveKind kind;
    FileOffset at, count, offset, want;
  };
  const MoveKind I = MoveKind::Insert, D = MoveKind::Delete;
  const Case cases[] = {
      {I, 10, 4, 9, 9},   {I, 10, 4, 10, 14}, {I, 10, 4, 500, 504}, {D, 10, 4, 9, 9},
      {D, 10, 4, 10, 10}, {D, 10, 4, 13, 10}, {D, 10, 4, 14, 10},   {D, 10, 4, 500, 496},
  };
  for (const Case& c : cases)
    EXPECT_EQ(followMove(c.offset, MoveRequest{c.kind, c.at, c.count}), c.want)
        << static_cast<int>(c.kind) << " " << c.at << " " << c.count << " " << c.offset;
}

TEST(FollowMove, TheBlockMovesGrowsShrinksOrGoes) {
  struct Case {
    MoveKind kind;
    FileOffset at, count;
    FileOffset begin, end;  // after
    BlockState state;
  };
  // The block is 20 to 29, marked.
  const MoveKind I = MoveKind::Insert, D = MoveKind::Delete;
  const Case cases[] = {
      {I, 5, 3, 23, 32, BlockState::Marked},   // in front: it moves
      {I, 25, 3, 20, 32, BlockState::Marked},  // inside: it grows
      {I, 30, 3, 20, 29, BlockState::Marked},  // behind: it stays
      {D, 5, 3, 17, 26, BlockState::Marked},   // in front: it moves back
      {D, 22, 3, 20, 26, BlockState::Marked},  // inside: it shrinks
      {D, 20, 10, 20, 19, BlockState::None},   // the block itself: gone
      {D, 15, 100, 15, 14, BlockState::None},  // over all of it: gone
  };
  for (const Case& c : cases) {
    ViewedFile f;
    f.block = {20, 29, BlockState::Marked};
    followMove(f, MoveRequest{c.kind, c.at, c.count});
    EXPECT_EQ(f.block.state, c.state) << c.at << " " << c.count;
    if (c.state == BlockState::Marked) {
      EXPECT_EQ(f.block.begin, c.begin) << c.at << " " << c.count;
      EXPECT_EQ(f.block.end, c.end) << c.at << " " << c.count;
    }
  }
}

}  // namespace
}  // namespace bwx
