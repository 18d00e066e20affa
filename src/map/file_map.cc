/*
 * Fills and clears the cells of a file's map, moving the count of known cells along with them.
 */
#include "map/file_map.h"

namespace bwx {

void FileMap::reset(const MapGeometry& geometry) {
  geometry_ = geometry;
  cells_.assign(geometry.cellCount, MapCell{});
  knownCount_ = 0;
}

void FileMap::setCell(std::uint32_t i, const ByteCounts& counts) {
  MapCell& c = cells_[i];
  // Counting an already known cell again must not raise the total.
  if (c.cls == MapClass::Unknown) ++knownCount_;
  const double h = entropyBits(counts);
  c.entropy = static_cast<float>(h);
  c.cls = classify(counts, h);
}

void FileMap::forget(std::uint64_t begin, std::uint64_t end) {
  if (geometry_.cellCount == 0 || begin >= end || begin >= geometry_.fileSize) return;
  // The end is exclusive: were cells 100 bytes long, [0, 100) would clear cell 0 only.
  const std::uint32_t last = geometry_.cellOf(end - 1);
  for (std::uint32_t i = geometry_.cellOf(begin); i <= last; ++i) {
    if (cells_[i].cls != MapClass::Unknown) --knownCount_;
    cells_[i] = MapCell{};
  }
}

}  // namespace bwx
