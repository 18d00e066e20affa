#pragma once
// Marking a block of the viewed file with the * key and jumping to its ends.

#include "base/key_codes.h"
#include "fileio/file_window.h"

namespace bwx {

struct KeyBars;

// The * key: starts marking at the cursor, fixes the block (its ends put in
// order), removes it. Does nothing in an empty file. The F2 labels of both
// dump views are enabled exactly while a block is marked.
void toggleBlockMark(FileWindow& f, KeyBars& bars);
// [ moves the cursor to blockBegin, ] to blockEnd; nothing without a block.
void gotoBlockEnd(FileWindow& f, KeyCode k);
// Bytes in a fixed block (both ends included).
inline FileOffset blockLength(const FileWindow& f) { return f.blockEnd - f.blockBegin + 1; }

}  // namespace bwx
