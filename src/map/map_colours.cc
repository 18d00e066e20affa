#include "map/map_colours.h"

namespace bwx {

Rgb pcColourRgb(int index) {
  static constexpr Rgb kPalette[16] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  return kPalette[index & 15];
}

MapPictureColours mapPictureColours(const MapColours& colours) {
  MapPictureColours p;
  for (std::size_t i = 0; i < p.cls.size(); ++i) p.cls[i] = pcColourRgb((colours.cls[i] >> 4) & 7);
  // Unmapped cells stay dark in the picture.
  p.cls[static_cast<int>(MapClass::Unknown)] = p.background;
  return p;
}

}  // namespace bwx
