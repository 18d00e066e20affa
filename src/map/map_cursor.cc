#include "map/map_cursor.h"

#include <algorithm>
#include <cstdio>

namespace bwx {

std::optional<std::uint32_t> moveMapCursor(std::uint32_t cell, KeyCode k, const MapGrid& grid) {
  if (grid.count == 0) return std::nullopt;
  const std::int64_t cols = grid.cols, last = grid.count - 1, at = cell;
  std::int64_t to = at;
  switch (k) {
    case key::LEFT: to = at - 1; break;
    case key::RIGHT: to = at + 1; break;
    case key::UP: to = at - cols; break;
    case key::DOWN: to = at + cols; break;
    case key::PGUP: to = at % cols; break;
    case key::PGDOWN: {
      to = (last / cols) * cols + at % cols;
      if (to > last) to -= cols;
      break;
    }
    case key::HOME:
    case key::CTRLHOME: to = 0; break;
    case key::END:
    case key::CTRLEND: to = last; break;
    default: return std::nullopt;
  }
  // A move off the cells stays on the nearest one of the same column.
  if (to < 0) to = at;
  if (to > last) to = at;
  return static_cast<std::uint32_t>(to);
}

std::string sizeText(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1024.0 && unit < 6) {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  if (value == static_cast<double>(static_cast<std::uint64_t>(value)) || value >= 100.0)
    std::snprintf(text, sizeof text, "%.0f %s", value, kUnits[unit]);
  else std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string mapCellTitle(const FileMap& map, std::uint32_t i) {
  const MapGeometry& g = map.geometry();
  if (g.cellCount == 0) return "Map: the file is empty";
  const MapCell& c = map.cell(i);
  const std::uint64_t start = g.cellStart(i), end = start + g.cellLength(i) - 1;
  const int digits = g.fileSize - 1 > 0xFFFFFFFFull ? 16 : 8;
  char text[128];
  if (c.cls == MapClass::Unknown) {
    std::snprintf(text, sizeof text, "Map 0x%0*llX-0x%0*llX  not yet mapped", digits,
                  static_cast<unsigned long long>(start), digits,
                  static_cast<unsigned long long>(end));
  } else {
    const std::string_view name = mapClassName(c.cls);
    std::snprintf(text, sizeof text, "Map 0x%0*llX-0x%0*llX  %.*s  %.1f bits/byte", digits,
                  static_cast<unsigned long long>(start), digits,
                  static_cast<unsigned long long>(end), static_cast<int>(name.size()), name.data(),
                  static_cast<double>(c.entropy));
  }
  return text;
}

}  // namespace bwx
