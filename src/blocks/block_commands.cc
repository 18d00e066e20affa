#include "blocks/block_commands.h"

#include <algorithm>

#include "blocks/block_copy.h"
#include "blocks/block_dialog.h"
#include "blocks/block_marking.h"
#include "console/console.h"
#include "fileio/offset_text.h"
#include "fileio/undo_journal.h"

namespace bwx {

void showProcessing(FileWindow& f) {
  if (f.notices()) f.notices()->showStatus(0);
}
void closeProcessing(FileWindow& f) {
  if (f.notices()) f.notices()->closeStatus();
}

namespace {}  // namespace

void writeRange(BlockTarget t, FileOffset first, FileOffset last) {
  const std::int64_t offset = blockDialog(t.console, t.fileName, kWriteBlockTitle, first, last,
                                          offsetDigits(t.viewed.lastOffset()));
  if (offset == kDialogCancelled) return;
  putRange(t.viewed.file, t.fileName, static_cast<FileOffset>(offset), first, last);
}

void readRange(BlockTarget t, FileOffset first, FileOffset last, FileOffset destination,
               std::string_view command) {
  const std::int64_t offset = blockDialog(t.console, t.fileName, kReadBlockTitle, first, last,
                                          offsetDigits(t.viewed.lastOffset()));
  if (offset == kDialogCancelled) return;
  // The whole read is one change to take back, however many pieces it took.
  JournalCommand undoEntry(t.viewed.file.journal(), command);
  undoEntry.changes = 1;
  getRange(t.viewed.file, t.viewedName, t.fileName, static_cast<FileOffset>(offset), first, last,
           destination);
}

void writeBlock(BlockTarget t) {
  if (t.viewed.block.state != BlockState::Marked) return;
  showProcessing(t.viewed.file);
  writeRange(t, t.viewed.block.begin, t.viewed.block.end);
  closeProcessing(t.viewed.file);
}

void readBlock(BlockTarget t) {
  if (t.viewed.block.state != BlockState::Marked) return;
  showProcessing(t.viewed.file);
  readRange(t, t.viewed.block.begin, t.viewed.block.end, t.viewed.cursor, "Block read");
  closeProcessing(t.viewed.file);
}

bool dumpBlockKey(BlockTarget t, KeyCode k) {
  switch (k) {
    case '*': toggleBlockMark(t.viewed, t.console.bars); return true;
    case '[':
    case ']': gotoBlockEnd(t.viewed, k); return true;
    // The key counts as handled even when no block is marked and nothing is written.
    case key::F2: writeBlock(t); return true;
    case key::CTRLF2: readBlock(t); return true;
    default: return false;
  }
}

}  // namespace bwx
