#pragma once
// The map's cursor: which cell a key moves it to, and the texts that
// describe a cell (the title line) and the map (the legend).

#include <cstdint>
#include <optional>
#include <string>

#include "base/key_codes.h"
#include "map/file_map.h"

namespace bwx {

// The cells laid out in rows of cols cells.
struct MapGrid {
  std::uint32_t count = 0;
  int cols = 1;
  int rows() const {
    return static_cast<int>((count + cols - 1) / static_cast<std::uint32_t>(cols));
  }
};

// The arrows move by one cell or one row, PgUp and PgDn to the top and the
// bottom row in the same column, Home and End to the first and last cell;
// nothing for another key. The cursor stays on the cells.
std::optional<std::uint32_t> moveMapCursor(std::uint32_t cell, KeyCode k, const MapGrid& grid);

// "4 KiB", "1.5 MiB", "999 bytes": a length as people read it.
std::string sizeText(std::uint64_t bytes);

// The title line's text for cell i: its range, its class and its entropy
// ("Map 0x00001000-0x00001FFF  text  4.6 bits/byte").
std::string mapCellTitle(const FileMap& map, std::uint32_t i);

}  // namespace bwx
