/*
 * Turns a PC text attribute into the two RGB colours it is drawn in, changing a pair only when its
 * contrast is below kReadableContrast. readablePair looks both colours up in the VGA table, then
 * tries moves toward white or black, measuring each result after shown has rounded it to what the
 * depth can display. No state is kept, so calls may come in any order.
 */
#include "platform/colour_palette.h"

#include <array>
#include <cmath>

namespace bwx {
namespace {

// Indexed by the attribute's colour bits, so blue is 1 and red is 4; entry 6 halves the green,
// giving brown.
constexpr std::array<Rgb24, 16> kVga{{{0x00, 0x00, 0x00},
                                      {0x00, 0x00, 0xAA},
                                      {0x00, 0xAA, 0x00},
                                      {0x00, 0xAA, 0xAA},
                                      {0xAA, 0x00, 0x00},
                                      {0xAA, 0x00, 0xAA},
                                      {0xAA, 0x55, 0x00},
                                      {0xAA, 0xAA, 0xAA},
                                      {0x55, 0x55, 0x55},
                                      {0x55, 0x55, 0xFF},
                                      {0x55, 0xFF, 0x55},
                                      {0x55, 0xFF, 0xFF},
                                      {0xFF, 0x55, 0x55},
                                      {0xFF, 0x55, 0xFF},
                                      {0xFF, 0xFF, 0x55},
                                      {0xFF, 0xFF, 0xFF}}};

constexpr std::array<int, 6> kCubeLevels{0, 95, 135, 175, 215, 255};

double channel(std::uint8_t v) {
  const double c = v / 255.0;
  // The sRGB curve is linear near black: values up to 10 (10 / 255 = 0.039) take the division, 11
  // and above the power.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb24 c) {
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// c moved a step of t (0 to 1) toward white (up) or black.
Rgb24 toward(Rgb24 c, bool up, double t) {
  auto move = [&](std::uint8_t v) {
    const double target = up ? 255.0 : 0.0;
    return static_cast<std::uint8_t>(std::lround(v + (target - v) * t));
  };
  return {move(c.r), move(c.g), move(c.b)};
}

// A tie keeps the lower level: 115 lies 20 from both 95 and 135 and gives index 1.
int nearestLevel(std::uint8_t v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

int distance2(Rgb24 a, Rgb24 b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

Rgb24 shown(Rgb24 c, ColourDepth depth) {
  return depth == ColourDepth::Palette256 ? fixedColour(nearestFixedColour(c)) : c;
}

}  // namespace

Rgb24 pcColour(int index) { return kVga[static_cast<std::size_t>(index & 15)]; }

double contrastRatio(Rgb24 a, Rgb24 b) {
  double la = luminance(a), lb = luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// index must be 16 to 255. For 196, i is 180, which splits into levels 5, 0, 0: (255, 0, 0).
Rgb24 fixedColour(int index) {
  if (index >= 232) {
    const auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  const int i = index - 16;
  return {static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 36)]),
          static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 6 % 6)]),
          static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i % 6)])};
}

int nearestFixedColour(Rgb24 c) {
  const int cube = 16 + 36 * nearestLevel(c.r) + 6 * nearestLevel(c.g) + nearestLevel(c.b);
  int best = cube;
  // A grey must be strictly nearer than the cube colour, so white stays at 231 while (8, 8, 8)
  // moves from 16 to 232.
  for (int grey = 232; grey < 256; ++grey)
    if (distance2(fixedColour(grey), c) < distance2(fixedColour(best), c)) best = grey;
  return best;
}

ColourPair readablePair(std::uint8_t attr, ColourDepth depth) {
  const Rgb24 fg0 = pcColour(attr & 0x0F), bg0 = pcColour((attr >> 4) & 0x07);
  ColourPair best{shown(fg0, depth), shown(bg0, depth)};
  // Light grey on black (0x07) is about 9:1 and returns here; blue on black (0x01) is about 1.6:1
  // and goes on.
  if (fg0 == bg0 || contrastRatio(best.fg, best.bg) >= kReadableContrast) return best;
  // Each way of moving one colour, or both apart, toward white or black:
  // the least change that makes the pair readable wins.
  struct Way {
    double fg, bg;  // how far each moves per step: + toward white, - toward black
  };
  constexpr Way kWays[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, -1}, {-1, 1}};
  constexpr int kSteps = 64;
  int bestCost = -1;
  for (const Way& w : kWays) {
    for (int step = 1; step <= kSteps; ++step) {
      const double t = static_cast<double>(step) / kSteps;
      const Rgb24 fg = w.fg == 0 ? fg0 : toward(fg0, w.fg > 0, t);
      const Rgb24 bg = w.bg == 0 ? bg0 : toward(bg0, w.bg > 0, t);
      const ColourPair p{shown(fg, depth), shown(bg, depth)};
      if (contrastRatio(p.fg, p.bg) < kReadableContrast) continue;
      const int cost = distance2(fg, fg0) + distance2(bg, bg0);
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        best = p;
      }
      // The cost never falls as the step grows, so the first readable step is the cheapest this
      // way offers. The fifth way ends at white on black, 21:1, so a readable pair is always
      // found.
      break;
    }
  }
  return best;
}

}  // namespace bwx
