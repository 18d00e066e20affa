#pragma once
// ViewedFile: the viewed file's window and the dumps' places in it (the
// cursor, the highlight and the block), which the views keep over it.

#include <cstdint>

#include "fileio/file_window.h"

namespace bwx {

// No block, one end marked, both ends marked.
enum class BlockState : std::uint8_t { None, Marking, Marked };

// The highlighted stretch (a search hit): length bytes from start.
struct Highlight {
  FileOffset start = 0;
  FileOffset length = 0;
};

// The marked block: begin to end, both included, once state is Marked.
struct Block {
  FileOffset begin = 0;
  FileOffset end = 0;
  BlockState state = BlockState::None;
};

struct ViewedFile {
  FileWindow file;
  FileOffset cursor = 0;
  Highlight mark;
  Block block;

  // The file's length and last offset at the last load.
  FileOffset size() const { return file.size(); }
  FileOffset lastOffset() const { return file.lastOffset(); }
};

}  // namespace bwx
