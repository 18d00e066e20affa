/*
 * Steps the viewed file's block mark through its three states and keeps the F2 labels in line with
 * them. The state and both ends live in the FileWindow, so marking and jumping share them.
 */
#include "blocks/block_marking.h"

#include <utility>

#include "console/key_bar.h"

namespace bwx {

namespace {

constexpr int kBlockKey = 2;  // F2: PutBlk plain, GetBlk with Ctrl

void setBlockKeys(KeyBars& bars, std::uint8_t flag) {
  for (KeyBarSet* set : {&bars.asciiDump, &bars.hexDump}) {
    setKeyFlag(set->plain, kBlockKey, flag);
    setKeyFlag(set->ctrl, kBlockKey, flag);
  }
}

}  // namespace

void toggleBlockMark(FileWindow& f, KeyBars& bars) {
  // This also refuses a cursor beyond the last byte.
  if (f.cursor >= f.fileSize) return;
  if (f.blockState == kNoBlock) f.blockBegin = f.cursor;
  f.blockState = static_cast<std::uint16_t>((f.blockState + 1) % 3);
  setBlockKeys(bars, f.blockState == kBlockMarked ? 1 : 0);
  // Marking backwards from 0x20 to 0x10 ends as 0x10..0x20; blockLength relies on that order.
  if (f.blockState == kBlockMarked && f.blockBegin > f.blockEnd)
    std::swap(f.blockBegin, f.blockEnd);
}

void gotoBlockEnd(FileWindow& f, KeyCode k) {
  if (f.blockState == kNoBlock) return;
  if (k == '[') f.cursor = f.blockBegin;
  if (k == ']') f.cursor = f.blockEnd;
}

}  // namespace bwx
