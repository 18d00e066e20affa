/*
 * Maps positions kept over a file to where they lie after an insert or a delete. The single-offset
 * function does the arithmetic; the one for a viewed file uses it for the block's begin, treats
 * the inclusive end apart, and sets cursor and highlight from the place of the change.
 */
#include "fileio/move_follow.h"

#include <algorithm>

namespace bwx {

FileOffset followMove(FileOffset offset, const MoveRequest& r) {
  if (offset < r.at) return offset;
  if (r.kind == MoveKind::Insert) return offset + r.count;
  return offset >= r.at + r.count ? offset - r.count : r.at;
}

void followMove(ViewedFile& f, const MoveRequest& r) {
  const FileOffset last = f.lastOffset();
  // Tested on the old positions: with r.at 0, a block deleted whole comes out as 0 to 0, which the
  // end-before-begin test below would not catch.
  if (r.kind == MoveKind::Delete && f.block.state == BlockState::Marked && f.block.begin >= r.at &&
      f.block.end < r.at + r.count)
    f.block.state = BlockState::None;
  // A block's end is its last byte: an insert in front of it moves it,
  // one inside it makes it longer.
  f.block.begin = followMove(f.block.begin, r);
  // Deleting 4 bytes at 10 takes an end of 12 to 9, the last byte before the gap, and an end of 20
  // to 16.
  f.block.end = r.kind == MoveKind::Insert      ? followMove(f.block.end, r)
                : f.block.end >= r.at + r.count ? f.block.end - r.count
                : f.block.end >= r.at           ? (r.at > 0 ? r.at - 1 : 0)
                                                : f.block.end;
  if (f.block.end < f.block.begin) f.block.state = BlockState::None;
  f.cursor = r.kind == MoveKind::Insert ? r.at : std::min(r.at, last);
  f.mark = {f.cursor, 1};
}

std::string moveName(const MoveRequest& r) {
  return std::string(r.kind == MoveKind::Insert ? "Insert" : "Delete") + ", " +
         std::to_string(r.count) + (r.count == 1 ? " byte" : " bytes");
}

MoveRequest movedBy(const MoveRequest& r, bool undone) {
  MoveRequest moved = r;
  if (undone) moved.kind = r.kind == MoveKind::Insert ? MoveKind::Delete : MoveKind::Insert;
  return moved;
}

}  // namespace bwx
