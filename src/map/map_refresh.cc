#include "map/map_refresh.h"

#include "fileio/file_window.h"

namespace bwx {

bool refreshFileMap(FileMap& map, std::uint32_t maxCells, FileWindow& file) {
  file.noticeChangesByOthers();
  const MapGeometry wanted = mapGeometry(currentFileLength(file), maxCells);
  const auto written = file.written().since(map.revision);
  if (!(wanted == map.geometry()) || !written) {
    map.reset(wanted);
  } else {
    for (const WrittenRange& r : *written) map.forget(r.begin, r.end);
  }
  map.revision = file.revision();
  return !map.complete();
}

}  // namespace bwx
