#pragma once
// The map as a picture: one column per cell, the entropy as a curve over
// a scale of 0 to 8 bits per byte, the classes as a coloured band below
// it and an offset axis at the bottom. Written as a PNG file by libpng.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "map/file_map.h"

namespace bwx {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Where the parts of the picture lie, in rows from the top.
struct MapPictureLayout {
  static constexpr int kCurveTop = 0, kCurveHeight = 129;  // y = 128 - 16 * entropy
  static constexpr int kBandTop = 132, kBandHeight = 20;
  static constexpr int kAxisTop = 152, kHeight = 172;
};

// The colours of the picture: the class band's colours in MapClass order
// (Unknown last), the curve, the background and the axis.
struct MapPictureColours {
  std::array<Rgb, 6> cls{};
  Rgb curve{255, 255, 255}, background{0, 0, 0}, grid{64, 64, 64}, axis{192, 192, 192};
};

// The picture as rows of RGB pixels (width = cell count, at least 1).
struct MapPicture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

MapPicture drawMapPicture(const FileMap& map, const MapPictureColours& colours);

// Writes the picture to path; an empty text when done, else what went wrong.
std::string writePng(const MapPicture& picture, const std::string& path);

}  // namespace bwx
