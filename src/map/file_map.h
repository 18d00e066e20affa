#pragma once
// FileMap: the map of one file, cell by cell: entropy and class of each
// range as far as they are known. It stays valid while the file is as it
// was; the ranges a command writes are marked for counting again.

#include <atomic>
#include <cstdint>
#include <vector>

#include "map/byte_stats.h"
#include "map/map_geometry.h"

namespace bwx {

struct MapCell {
  float entropy = 0.0f;  // bits per byte
  MapClass cls = MapClass::Unknown;
};

class FileMap {
 public:
  FileMap() = default;
  FileMap(const FileMap& other) { *this = other; }
  FileMap& operator=(const FileMap& other) {
    geometry_ = other.geometry_;
    cells_ = other.cells_;
    knownCount_ = other.knownCount_.load();
    revision = other.revision;
    return *this;
  }

  // Forgets every cell: the file is cut anew.
  void reset(const MapGeometry& geometry);
  const MapGeometry& geometry() const { return geometry_; }
  std::uint32_t cellCount() const { return geometry_.cellCount; }
  const MapCell& cell(std::uint32_t i) const { return cells_[i]; }
  void setCell(std::uint32_t i, const ByteCounts& counts);
  bool known(std::uint32_t i) const { return cells_[i].cls != MapClass::Unknown; }
  // These two may be asked from any thread while a scan fills the cells.
  std::uint32_t knownCount() const { return knownCount_.load(); }
  bool complete() const { return knownCount_.load() == geometry_.cellCount; }
  // The cells [begin, end) of the file reaches are counted again.
  void forget(std::uint64_t begin, std::uint64_t end);

  // What the map was counted from: the file's revision (its count of
  // writes by this program) when it was last brought up to date.
  std::uint32_t revision = 0;

 private:
  MapGeometry geometry_;
  std::vector<MapCell> cells_;
  std::atomic<std::uint32_t> knownCount_{0};
};

}  // namespace bwx
