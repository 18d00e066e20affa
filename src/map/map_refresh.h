#pragma once
// Keeping the map of the viewed file in line with the file.

#include <cstdint>

#include "map/file_map.h"

namespace bwx {

class FileWindow;

// Makes map the map of the file as it is now, in at most maxCells cells:
// a file of another length, or another cell count, or one another program
// changed (its times tell), is mapped anew; else only the cells the
// program wrote into since the map was counted are forgotten, to be
// counted again. True when some cell is left to count.
bool refreshFileMap(FileMap& map, std::uint32_t maxCells, FileWindow& file);

}  // namespace bwx
