#pragma once
// FileWindow: an open file seen through one fixed buffer that is re-centred
// on demand; it also carries the dump cursor, the highlight and the block.

#include <cstdint>
#include <string>
#include <vector>

namespace bwx {

// Every file offset and size goes through this one type.
using FileOffset = std::uint32_t;

struct FileWindow {
  std::vector<std::uint8_t> buffer;  // bufferSize + 16 bytes, allocated once
  std::uint16_t bufferSize = 0;
  std::uint16_t halfWindow = 0;
  std::uint16_t bytesInBuffer = 0;
  FileOffset fileSize = 0;
  FileOffset lastOffset = 0;
  FileOffset loadedAt = 0;
  FileOffset windowStart = 0;
  FileOffset windowEnd = 0;
  FileOffset cursor = 0;
  FileOffset markStart = 0;
  FileOffset markLength = 0;
  FileOffset blockBegin = 0;
  FileOffset blockEnd = 0;
  std::uint16_t openMode = 0;  // 0 none, 1 read-only, 2 read-write
  std::uint16_t dirty = 0;
  std::uint16_t blockState = 0;  // 0 none, 1 one end marked, 2 marked
  int handle = -1;               // POSIX descriptor; -1 means none
};

}  // namespace bwx
