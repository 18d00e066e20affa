// The colours and levels of the map's cells on terminals of 256 or more
// colours: readable bars over every class's background, lighter as the
// entropy rises, and the level a cell's entropy draws.

#include "map/map_colours.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bwx {
namespace {

Rgb24 rounded256(Rgb24 c) { return fixedColour(nearestFixedColour(c)); }

TEST(MapColours, EveryBarStandsOutFromItsBackgroundAtEveryDepth) {
  // The five classes in the colours the program starts with, then every
  // PC attribute as a class colour.
  MapColours colours;
  const auto check = [&](MapClass cls, bool rising) {
    double last = 0;
    for (int level = 1; level <= 8; ++level) {
      const ColourPair p = mapCellColours(colours, cls, level);
      const double direct = contrastRatio(p.fg, p.bg);
      EXPECT_GE(direct, kMapBarContrast) << static_cast<int>(cls) << " level " << level;
      EXPECT_GE(contrastRatio(rounded256(p.fg), rounded256(p.bg)), kMapBarContrast256)
          << static_cast<int>(cls) << " level " << level;
      if (rising) EXPECT_GT(direct, last) << static_cast<int>(cls) << " level " << level;
      else EXPECT_GE(direct, last - 0.05) << static_cast<int>(cls) << " level " << level;
      last = direct;
      // The background is the class's alone: the same at every level.
      EXPECT_EQ(p.bg, mapCellColours(colours, cls, 1).bg);
    }
    // Level 0 draws no bar: it takes level 1's colours.
    EXPECT_EQ(mapCellColours(colours, cls, 0).fg, mapCellColours(colours, cls, 1).fg);
  };
  for (int k = 0; k < kMapClassCount; ++k) check(static_cast<MapClass>(k), true);
  for (int attr = 0; attr < 256; ++attr) {
    colours.cls[static_cast<int>(MapClass::Other)] = static_cast<std::uint8_t>(attr);
    SCOPED_TRACE(attr);
    check(MapClass::Other, false);
  }
}

TEST(MapColours, TheClassesKeepBackgroundsOfTheirOwn) {
  const MapColours colours;
  for (int a = 0; a < kMapClassCount; ++a)
    for (int b = a + 1; b < kMapClassCount; ++b) {
      const Rgb24 x = mapCellColours(colours, static_cast<MapClass>(a), 4).bg;
      const Rgb24 y = mapCellColours(colours, static_cast<MapClass>(b), 4).bg;
      EXPECT_NE(x, y) << a << " " << b;
      EXPECT_NE(rounded256(x), rounded256(y)) << a << " " << b;
    }
  // Darker than the class's PC colour, in its hue: blue stays blue.
  const Rgb24 zero = mapCellColours(colours, MapClass::Zero, 1).bg;
  EXPECT_EQ(zero.r, 0);
  EXPECT_EQ(zero.g, 0);
  EXPECT_GT(zero.b, 0);
  EXPECT_LT(zero.b, pcColour(1).b);
}

TEST(MapColours, TheLevelIsTheEntropyOfWhatTheCellCanHold) {
  struct Case {
    double entropy;
    std::uint64_t length;
    int level;
  } cases[] = {
      {0.0, 1 << 20, 0},  {8.0, 1 << 20, 8},  {7.99, 1 << 20, 8}, {4.0, 1 << 20, 4},
      {0.49, 1 << 20, 0}, {0.51, 1 << 20, 1}, {5.2, 65536, 5},    {4.0, 16, 8},
      {2.0, 16, 4},       {1.0, 2, 8},        {0.0, 1, 0},        {6.2, 75, 8},
      {4.05, 75, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mapLevel(c.entropy, c.length), c.level) << c.entropy << " in " << c.length;
}

}  // namespace
}  // namespace bwx
