#pragma once
// MapColours: the PC attributes the map draws each class in (settings of
// the initialisation file), and the same colours for the picture.

#include <array>
#include <cstdint>

#include "map/byte_stats.h"
#include "map/map_picture.h"
#include "platform/colour_palette.h"

namespace bwx {

struct MapColours {
  // In MapClass order, Unknown last: zero, 0xFF, text, high entropy,
  // other, not yet mapped. The background tells the class, the
  // foreground draws the entropy level over it.
  std::array<std::uint8_t, 6> cls = {0x19, 0x6E, 0x2A, 0x4C, 0x3B, 0x07};
  std::uint8_t cursor = 0x70;  // the cell that holds the dump cursor
  std::uint8_t legend = 0x07;  // the legend and the progress line
};

// The entropy of a cell as the height of its bar: 0 (none) to 8 (full),
// measured against what a cell of its length can hold (a cell of n bytes
// at most log2(n) bits a byte), so that random bytes draw full in small
// cells too.
inline constexpr int kMapLevels = 9;
int mapLevel(double entropy, std::uint64_t length);

// The colours a cell of a class is drawn in on a terminal of 256 or more
// colours, by its level (1 to 8; 0 has no bar and takes 1's): the class's
// background colour darkened as the cell's background, and a bar that goes
// from the class's colours towards white as the entropy rises, always at
// least kMapBarContrast from the background, and kMapBarContrast256 once
// the 256 fixed colours round both.
inline constexpr double kMapBarContrast = 3.5, kMapBarContrast256 = 3.0;
ColourPair mapCellColours(const MapColours& colours, MapClass cls, int level);

// The red, green and blue of a PC colour index 0..15 (the VGA palette).
Rgb pcColourRgb(int index);

// The picture's band in the classes' background colours.
MapPictureColours mapPictureColours(const MapColours& colours);

}  // namespace bwx
