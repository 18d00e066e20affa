#pragma once
// MapGeometry: how a file is cut into the map's cells: equal ranges of
// cellSize bytes, the last one shorter where the size is not a multiple,
// so that every byte lies in exactly one cell.

#include <algorithm>
#include <cstdint>

namespace bwx {

struct MapGeometry {
  std::uint64_t fileSize = 0;
  std::uint64_t cellSize = 1;
  std::uint32_t cellCount = 0;

  std::uint64_t cellStart(std::uint32_t i) const { return std::uint64_t{i} * cellSize; }
  std::uint64_t cellLength(std::uint32_t i) const {
    return std::min(cellSize, fileSize - cellStart(i));
  }
  // The cell holding offset (the last one for offsets at or past the end).
  std::uint32_t cellOf(std::uint64_t offset) const {
    if (cellCount == 0) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(offset / cellSize, cellCount - 1));
  }
  friend bool operator==(const MapGeometry&, const MapGeometry&) = default;
};

// The smallest cell size that cuts fileSize bytes into at most maxCells
// cells (maxCells >= 1); an empty file has no cells.
inline MapGeometry mapGeometry(std::uint64_t fileSize, std::uint32_t maxCells) {
  MapGeometry g;
  g.fileSize = fileSize;
  if (fileSize == 0 || maxCells == 0) return g;
  g.cellSize = fileSize / maxCells + (fileSize % maxCells != 0 ? 1 : 0);
  g.cellCount =
      static_cast<std::uint32_t>(fileSize / g.cellSize + (fileSize % g.cellSize != 0 ? 1 : 0));
  return g;
}

}  // namespace bwx
