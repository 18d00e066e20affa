#pragma once
// MapColours: the PC attributes the map draws each class in (settings of
// the initialisation file), and the same colours for the picture.

#include <array>
#include <cstdint>

#include "map/byte_stats.h"
#include "map/map_picture.h"

namespace bwx {

struct MapColours {
  // In MapClass order, Unknown last: zero, 0xFF, text, high entropy,
  // other, not yet mapped. The background tells the class, the
  // foreground draws the entropy level over it.
  std::array<std::uint8_t, 6> cls = {0x19, 0x6E, 0x2A, 0x4C, 0x3B, 0x07};
  std::uint8_t cursor = 0x70;  // the cell that holds the dump cursor
  std::uint8_t legend = 0x07;  // the legend and the progress line
};

// The red, green and blue of a PC colour index 0..15 (the VGA palette).
Rgb pcColourRgb(int index);

// The picture's band in the classes' background colours.
MapPictureColours mapPictureColours(const MapColours& colours);

}  // namespace bwx
