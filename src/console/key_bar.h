#pragma once
// Function-key bars: each view's plain, Ctrl and Alt bar, the ruler on the
// last row, and waitKey, which shows the bar that follows the held modifier.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/key_codes.h"

namespace bwx {

class Console;

// Ten enabled flags and ten six-character labels.
struct KeyBar {
  std::array<std::uint8_t, 10> flags{};
  std::array<char, 60> labels{};
  KeyBar() { labels.fill(' '); }
};

// A view's three bars: plain, Ctrl held, Alt held.
struct KeyBarSet {
  KeyBar plain, ctrl, alt;
};

// All bar sets of the program, as they stand at start; views and the layout
// change their labels and flags at run time.
struct KeyBars {
  KeyBarSet asciiDump, hexDump, defFile, errors, structure;
  KeyBarSet structureEdit, dumpEdit, searchDialog, structureMenu, blank;
  KeyBars();
  // The five view sets, in ViewMode order 0..4.
  KeyBarSet* viewSet(int mode);
};

// label is exactly six characters (shorter texts are padded with blanks).
void setKeyLabel(KeyBar& bar, int key, std::string_view label, std::uint8_t flag);
void setKeyFlag(KeyBar& bar, int key, std::uint8_t flag);
// The same on the Alt bar of every view's set.
void setAltKey(KeyBars& bars, int key, std::string_view label, std::uint8_t flag);
void setAltKeyFlag(KeyBars& bars, int key, std::uint8_t flag);

void drawKeyRuler(Console& console);
void drawKeyBar(Console& console, const KeyBar& bar);
// Whether waitKey drops keys typed before it was called: a command key
// must not act on keys typed while the last command worked, but a text
// being typed must lose none.
enum class TypeAhead { Discard, Keep };
// Draws the bar, discards type-ahead (unless kept), follows Ctrl/Alt while
// waiting, reads a key. Pasted text comes as typed where the caller takes
// text, and is dropped as a whole elsewhere.
// A resize meanwhile is noted on the screen, and the screen sent again as
// it stands; the new size waits for the next full redraw.
KeyCode waitKey(Console& console, const KeyBarSet* set, bool takesText = false,
                TypeAhead typeAhead = TypeAhead::Discard);
// The same wait, ending at a resize too (nullopt, the new size noted on
// the screen), so that the caller can repaint for it.
std::optional<KeyCode> waitKeyOrResize(Console& console, const KeyBarSet* set, bool takesText,
                                       TypeAhead typeAhead);

}  // namespace bwx
