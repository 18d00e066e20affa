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

void toggleBlockMark(ViewedFile& f, KeyBars& bars) {
  if (f.cursor >= f.size()) return;
  if (f.block.state == BlockState::None) f.block.begin = f.cursor;
  f.block.state = f.block.state == BlockState::None      ? BlockState::Marking
                  : f.block.state == BlockState::Marking ? BlockState::Marked
                                                         : BlockState::None;
  setBlockKeys(bars, f.block.state == BlockState::Marked ? 1 : 0);
  if (f.block.state == BlockState::Marked && f.block.begin > f.block.end)
    std::swap(f.block.begin, f.block.end);
}

void gotoBlockEnd(ViewedFile& f, KeyCode k) {
  if (f.block.state == BlockState::None) return;
  if (k == '[') f.cursor = f.block.begin;
  if (k == ']') f.cursor = f.block.end;
}

}  // namespace bwx
