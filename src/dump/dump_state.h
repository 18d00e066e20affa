#pragma once
// DumpView (the ASCII and hex views' descriptors) and DumpState (line width,
// line shift and top of the view, shared by both).

#include <cstdint>

#include "fileio/file_window.h"

namespace bwx {

struct DumpState {
  std::uint32_t lineWidth = 0;
  std::uint32_t lineShift = 0;
  FileOffset topOffset = 0;
  std::uint32_t screenBytes = 0;
  FileOffset cursorLineStart = 0;
  std::uint32_t cursorColumn = 0;
};

struct DumpView {
  std::int16_t cellsPerByte = 1;
  std::int16_t showOffsets = 0;
  std::int16_t firstColumn = 0;
  std::int16_t visibleBytes = 0;
};

}  // namespace bwx
