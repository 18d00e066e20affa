#include "map/map_colours.h"

#include <algorithm>
#include <cmath>

namespace bwx {

Rgb pcColourRgb(int index) {
  static constexpr Rgb kPalette[16] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  return kPalette[index & 15];
}

namespace {

Rgb24 mix(Rgb24 a, Rgb24 b, double t) {
  const auto one = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
  };
  return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

Rgb24 rounded256(Rgb24 c) { return fixedColour(nearestFixedColour(c)); }

bool standsOut(Rgb24 bar, Rgb24 bg) {
  return contrastRatio(bar, bg) >= kMapBarContrast &&
         contrastRatio(rounded256(bar), rounded256(bg)) >= kMapBarContrast256;
}

}  // namespace

int mapLevel(double entropy, std::uint64_t length) {
  const double reachable = std::clamp(std::log2(static_cast<double>(length)), 1.0, 8.0);
  return std::clamp(static_cast<int>(std::lround(entropy / reachable * 8.0)), 0, 8);
}

ColourPair mapCellColours(const MapColours& colours, MapClass cls, int level) {
  const std::uint8_t attr = colours.cls[static_cast<int>(cls)];
  const Rgb24 base = pcColour((attr >> 4) & 7), light = pcColour(attr & 15);
  const Rgb24 black{0, 0, 0}, white{255, 255, 255};
  const Rgb24 bg = mix(black, base, 0.6);
  // The bar of level 1: halfway between the two colours of the class, or
  // towards white from there until it stands out from the background, also
  // once both are rounded to the 256 fixed colours (the background is at
  // most 60 % of light grey: white always does).
  const Rgb24 middle = mix(base, light, 0.5);
  Rgb24 low = white;
  for (int tenth = 0; tenth < 10; ++tenth) {
    low = mix(middle, white, tenth / 10.0);
    if (standsOut(low, bg)) break;
  }
  if (!standsOut(low, bg)) low = white;
  // Level 8: halfway from the light colour to white, and lighter than
  // level 1 in any case.
  Rgb24 high = mix(light, white, 0.5);
  if (contrastRatio(high, bg) <= contrastRatio(low, bg)) high = mix(low, white, 0.5);
  const double t = (std::clamp(level, 1, 8) - 1) / 7.0;
  return {mix(low, high, t), bg};
}

MapPictureColours mapPictureColours(const MapColours& colours) {
  MapPictureColours p;
  for (std::size_t i = 0; i < p.cls.size(); ++i) p.cls[i] = pcColourRgb((colours.cls[i] >> 4) & 7);
  // Unmapped cells stay dark in the picture.
  p.cls[static_cast<int>(MapClass::Unknown)] = p.background;
  return p;
}

}  // namespace bwx
