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
  // other, not yet mapped. The foreground draws the entropy level.
  std::array<std::uint8_t, 6> cls = {0x19, 0x1E, 0x0A, 0x0C, 0x0B, 0x08};
  std::uint8_t cursor = 0x70;  // the cell that holds the dump cursor
  std::uint8_t legend = 0x07;  // the legend and the progress line
};

// The red, green and blue of a PC colour index 0..15 (the VGA palette).
Rgb pcColourRgb(int index);

// The picture's band in the classes' foreground colours.
MapPictureColours mapPictureColours(const MapColours& colours);

}  // namespace bwx
