#pragma once
// Function-key bars: each view's plain, Ctrl and Alt bar and the ruler on
// the last row.

#include <array>
#include <cstdint>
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

// A view's bars: plain, Ctrl held, Alt held, Shift held (shown only where
// it has a label: most views have no Shift keys).
struct KeyBarSet {
  KeyBar plain, ctrl, alt, shift;
};
// True when some key of the bar has a label.
bool hasLabels(const KeyBar& bar);

// All bar sets of the program, as they stand at start; views and the layout
// change their labels and flags at run time.
struct KeyBars {
  KeyBarSet asciiDump, hexDump, defFile, errors, structure;
  KeyBarSet structureEdit, dumpEdit, searchDialog, structureMenu, inspector, copyMenu, blank;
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

// Where key 1..10 stands on a bar of the given width: the ten keys share
// the row (columns / 10 each, at least kMinKeySlot), the key's number in
// the slot's first two cells, its label in the rest (a shortened label in
// full words where they fit: "NextSr" as "NextSearch"). A few columns at the
// right of a row that does not divide by ten keep the ruler's shade.
inline constexpr int kMinKeySlot = 8;
struct KeySlot {
  int start = 0, width = kMinKeySlot;
};
KeySlot keySlot(int columns, int key);
// The key (1..10) whose slot holds column col; 0 for none.
int keyAtColumn(int columns, int col);

void drawKeyRuler(Console& console);
void drawKeyBar(Console& console, const KeyBar& bar);
}  // namespace bwx
