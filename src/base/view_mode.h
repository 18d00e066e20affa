#pragma once
// ViewMode: which view runs; the key maps' LastDump and ToggleDump.

#include <cstdint>

namespace bwx {

enum class ViewMode : std::uint16_t {
  AsciiDump = 0,
  DefFile = 1,
  StructureView = 2,
  HexDump = 3,
  ErrorsView = 4,
  LastDump = 6,
  ToggleDump = 7,
  Quit = 10
};
inline constexpr int kViewCount = 5;
constexpr int index(ViewMode m) { return static_cast<int>(m); }

}  // namespace bwx
