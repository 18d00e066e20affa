#include "map/map_picture.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bwx {
namespace {

using L = MapPictureLayout;

// Digits of the axis labels, 3 x 5 pixels a glyph, one row a number.
constexpr std::uint16_t kDigitRows[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4}};

void put(MapPicture& p, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.pixels[static_cast<std::size_t>(y) * p.width + x] = c;
}

int curveRow(float entropy) {
  const double e = std::clamp(static_cast<double>(entropy), 0.0, 8.0);
  return L::kCurveTop + L::kCurveHeight - 1 - static_cast<int>(std::lround(e * 16.0));
}

// A label in hexadecimal without leading zeros, left edge at x.
void drawHex(MapPicture& p, int x, int y, std::uint64_t value, Rgb c) {
  char text[17];
  const int n = std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  for (int i = 0; i < n; ++i) {
    const int d = text[i] <= '9' ? text[i] - '0' : text[i] - 'A' + 10;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kDigitRows[d][row] & (4 >> col)) put(p, x + i * 4 + col, y + row, c);
  }
}

// Ticks at about every 64 columns, on cell starts; a label where it fits.
void drawAxis(MapPicture& p, const FileMap& map, const MapPictureColours& colours) {
  for (int x = 0; x < p.width; ++x) put(p, x, L::kAxisTop + 1, colours.axis);
  const MapGeometry& g = map.geometry();
  const int step = std::max(64, p.width / 16);
  for (int x = 0; x < p.width; x += step) {
    for (int y = L::kAxisTop + 1; y < L::kAxisTop + 5; ++y) put(p, x, y, colours.axis);
    const std::uint64_t offset = g.cellStart(static_cast<std::uint32_t>(x));
    char text[17];
    const int digits =
        std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(offset));
    if (x + digits * 4 <= p.width || x == 0)
      drawHex(p, x + 1, L::kAxisTop + 7, offset, colours.axis);
  }
}

}  // namespace

MapPicture drawMapPicture(const FileMap& map, const MapPictureColours& colours) {
  MapPicture p;
  p.width = std::max<int>(1, static_cast<int>(map.cellCount()));
  p.height = L::kHeight;
  p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, colours.background);
  for (int bits = 2; bits <= 6; bits += 2)
    for (int x = 0; x < p.width; ++x) put(p, x, curveRow(static_cast<float>(bits)), colours.grid);
  int previous = -1;
  for (std::uint32_t i = 0; i < map.cellCount(); ++i) {
    const MapCell& c = map.cell(i);
    const int x = static_cast<int>(i);
    const Rgb band = colours.cls[static_cast<int>(c.cls)];
    for (int y = L::kBandTop; y < L::kBandTop + L::kBandHeight; ++y) put(p, x, y, band);
    if (c.cls == MapClass::Unknown) {
      previous = -1;
      continue;
    }
    // The curve joins each point to the one before it, so steps read as lines.
    const int y = curveRow(c.entropy);
    const int from = previous < 0 ? y : previous;
    for (int yy = std::min(from, y); yy <= std::max(from, y); ++yy) put(p, x, yy, colours.curve);
    previous = y;
  }
  drawAxis(p, map, colours);
  return p;
}

std::string writePng(const MapPicture& picture, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return "out of memory";
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  // libpng reports its failures by a long jump back to here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return "cannot write the picture";
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  static_assert(sizeof(Rgb) == 3);
  for (int y = 0; y < picture.height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(reinterpret_cast<const png_byte*>(
        &picture.pixels[static_cast<std::size_t>(y) * picture.width]));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // The picture is committed like any file the program writes.
  const bool ok = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
  const int error = errno;
  if (std::fclose(f) != 0 || !ok) return std::strerror(ok ? errno : error);
  return {};
}

}  // namespace bwx
