/*
 * Checks how PC attributes become colours on terminals of sixteen, 256 or direct colours. The
 * attribute first goes through readablePair, which may shift the shades until text and background
 * are far enough apart; nearestFixedColour finds the closest entry of the 256, and sgrFor turns
 * the result into the bytes sent. The last test drives a CellRenderer to show that a change of
 * depth reaches the screen.
 */
#include "platform/colour_palette.h"

#include <gtest/gtest.h>

#include "platform/cell_renderer.h"

namespace bwx {
namespace {

// Two colours with the same ordering give the same number. Yellow {255, 255, 85} gives 2 + 4 + 8 =
// 14, and a darker {128, 128, 40} gives 14 too, while any grey gives 8 + 16 = 24.
int order(Rgb24 c) {  // which channels are above which: a colour's hue, roughly
  return (c.r > c.g) << 0 | (c.g > c.b) << 1 | (c.r > c.b) << 2 | (c.r == c.g) << 3 |
         (c.g == c.b) << 4;
}

TEST(ColourPalette, ReadablePairsKeepTheirVgaValues) {
  for (int attr : {0x1E, 0x1B, 0x4E, 0x07, 0x70, 0x0F, 0x30, 0x20, 0x5F}) {
    const ColourPair p = readablePair(static_cast<std::uint8_t>(attr), ColourDepth::Direct);
    EXPECT_EQ(p.fg, pcColour(attr & 15)) << std::hex << int(attr);
    // The shift binds before the mask, so this is bits 4 to 6, without the blink bit.
    EXPECT_EQ(p.bg, pcColour(attr >> 4 & 7)) << std::hex << int(attr);
  }
}

// Every attribute whose text differs from its background is drawn at least
// 4.5 : 1 apart, in shades of its own colours; one that is the same colour
// stays so.
TEST(ColourPalette, EveryPairReachesTheReadableContrast) {
  for (ColourDepth depth : {ColourDepth::Direct, ColourDepth::Palette256}) {
    for (int a = 0; a < 256; ++a) {
      const auto attr = static_cast<std::uint8_t>(a);
      const ColourPair p = readablePair(attr, depth);
      SCOPED_TRACE(testing::Message() << std::hex << a << " depth " << int(depth));
      // Only text colours 0 to 7 can equal a background, as in 0x11 or, with blink, 0x91. Such
      // text is hidden on purpose and must not be made visible by the contrast rule.
      if ((attr & 15) == (attr >> 4 & 7)) {
        EXPECT_EQ(p.fg, p.bg);
        continue;
      }
      EXPECT_GE(contrastRatio(p.fg, p.bg), kReadableContrast);
      // Checked for direct colours alone: rounding to a palette entry can make unequal channels
      // equal.
      if (depth == ColourDepth::Direct) {
        const Rgb24 fg = pcColour(attr & 15), bg = pcColour(attr >> 4 & 7);
        // A shade driven all the way to black or white has three equal channels and so has lost
        // its ordering; these ends are left out of the comparison.
        if (fg != Rgb24{0, 0, 0} && fg != Rgb24{255, 255, 255} && p.fg != Rgb24{0, 0, 0} &&
            p.fg != Rgb24{255, 255, 255}) {
          EXPECT_EQ(order(p.fg), order(fg));
        }
        if (bg != Rgb24{0, 0, 0} && p.bg != Rgb24{0, 0, 0} && p.bg != Rgb24{255, 255, 255}) {
          EXPECT_EQ(order(p.bg), order(bg));
        }
      }
    }
  }
  // The two pairs the VGA values leave unreadable.
  EXPECT_LT(contrastRatio(pcColour(0xE), pcColour(0x2)), 3.0);
  EXPECT_LT(contrastRatio(pcColour(0x8), pcColour(0x7)), 3.3);
}

TEST(ColourPalette, FixedColoursOfThe256) {
  struct Case {
    Rgb24 c;
    int index;
  } cases[] = {{{0, 0, 0}, 16},          {{255, 255, 255}, 231}, {{128, 128, 128}, 244},
               {{255, 0, 0}, 196},       {{0, 0, 0xAA}, 19},     {{0xFF, 0xFF, 0x55}, 227},
               {{0x55, 0x55, 0x55}, 240}};
  for (const Case& c : cases) {
    // Pure red is 16 + 36 * 5 = 196 in the colour cube. Grey 128 is 232 + 12 = 244 on the grey
    // ramp, whose steps are 8 + 10 * k.
    EXPECT_EQ(nearestFixedColour(c.c), c.index) << c.index;
    // The first sixteen entries are often redefined by a terminal's colour scheme, so they must
    // never be chosen.
    EXPECT_GE(nearestFixedColour(c.c), 16);
  }
  EXPECT_EQ(fixedColour(196), (Rgb24{255, 0, 0}));
  EXPECT_EQ(fixedColour(232), (Rgb24{8, 8, 8}));
}

TEST(ColourPalette, AttributesAsSentAtEachDepth) {
  struct Case {
    std::uint8_t attr;
    ColourDepth depth;
    const char* sgr;
  } cases[] = {
      {0x1E, ColourDepth::Indexed16, "\x1b[0;93;44m"},
      {0x1E, ColourDepth::Direct, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {0x1E, ColourDepth::Palette256, "\x1b[0;38;5;227;48;5;19m"},
      {0x8F, ColourDepth::Direct, "\x1b[0;5;38;2;255;255;255;48;2;0;0;0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgrFor(c.attr, c.depth), c.sgr) << int(c.depth);
}

TEST(ColourPalette, ARendererSendsTheScreenAgainAtANewDepth) {
  CellRenderer r;
  r.resize(2, 4);
  const Cell cells[4] = {{'a', 0x1E}, {'b', 0x1E}, {'c', 0x1E}, {'d', 0x1E}};
  r.write(0, 0, cells, 4);
  std::string out;
  r.render(out);
  EXPECT_NE(out.find("\x1b[0;93;44m"), std::string::npos);
  out.clear();
  r.setColourDepth(ColourDepth::Direct);
  r.render(out);
  // No cell was written since the last render, yet "abcd" must follow the new colour directly: all
  // four cells are sent again in one run.
  EXPECT_NE(out.find(sgrFor(0x1E, ColourDepth::Direct) + "abcd"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[0;93;44m"), std::string::npos);
}

}  // namespace
}  // namespace bwx
