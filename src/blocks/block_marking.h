#pragma once
// Marking a block of the viewed file with the * key and jumping to its ends.

#include "base/key_codes.h"
#include "fileio/viewed_file.h"

namespace bwx {

struct KeyBars;

// The * key: starts marking at the cursor, fixes the block (its ends put in
// order), removes it. Does nothing in an empty file. The F2 labels of both
// dump views are enabled exactly while a block is marked.
void toggleBlockMark(ViewedFile& f, KeyBars& bars);
// [ moves the cursor to blockBegin, ] to blockEnd; nothing without a block.
void gotoBlockEnd(ViewedFile& f, KeyCode k);
// Bytes in a fixed block (both ends included).
inline FileOffset blockLength(const ViewedFile& f) { return f.block.end - f.block.begin + 1; }

}  // namespace bwx
