#pragma once
// The PC's sixteen text colours as colours (not as the terminal's own
// sixteen, which every theme repaints), and the readable pair each text
// attribute is drawn in.

#include <cstdint>

namespace bwx {

struct Rgb24 {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb24&, const Rgb24&) = default;
};

// How the terminal is told a colour.
enum class ColourDepth : std::uint8_t {
  Indexed16,   // the terminal's sixteen colours, as its theme has them
  Palette256,  // the nearest of the 240 fixed colours of a 256-colour terminal
  Direct,      // the colour itself (24 bits)
};

// The VGA value of PC colour 0 to 15.
Rgb24 pcColour(int index);

// The contrast ratio of two colours (1 to 21) by WCAG 2's relative luminance.
double contrastRatio(Rgb24 a, Rgb24 b);

// The nearest of the fixed colours 16 to 255 of a 256-colour terminal
// (the 6 x 6 x 6 cube and the 24 greys), and the colour it stands for.
int nearestFixedColour(Rgb24 c);
Rgb24 fixedColour(int index);

// The text's least contrast against its background.
inline constexpr double kReadableContrast = 4.5;

// The pair a text attribute is drawn in at depth Direct or Palette256:
// the VGA values, or where they fall below kReadableContrast a background
// moved just far enough away from the text (lighter or darker) - or, where
// that is not enough, the text too. A text in its background's own colour
// stays as it is. At Palette256 both colours are fixed colours.
struct ColourPair {
  Rgb24 fg, bg;
};
ColourPair readablePair(std::uint8_t attr, ColourDepth depth);

}  // namespace bwx
