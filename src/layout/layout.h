#pragma once
// Layout: the five Pane records, the split of the three screen areas, zoom.

#include <array>
#include <cstdint>

#include "layout/pane.h"

namespace bwx {

struct Layout {
  std::array<Pane, 5> panes;
  std::uint16_t zoom = 9;  // 9: nothing zoomed, else the zoomed ViewMode
  std::uint16_t savedTop = 0;
  std::int16_t savedHeight = 0;
  std::array<std::int16_t, 3> configuredHeights{-1, -1, -1};  // initialisation file
};

}  // namespace bwx
