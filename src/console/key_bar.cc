/*
 * Builds the function key labels of every view and dialog and draws them on the screen's last row.
 * A bar holds ten labels of six characters in one run, with one flag a key that picks the bright
 * or the dimmed colour. The KeyBars constructor fills the sets, and the setters change single keys
 * later. drawKeyRuler paints the key numbers and drawKeyBar only the cells after them, so the
 * ruler has to be drawn first. Both take their columns from keySlot, as keyAtColumn does.
 */
#include "console/key_bar.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "console/console.h"

namespace bwx {
namespace {

constexpr std::uint8_t kRulerFill = 0xB1;

// The labels' words in full, for a bar whose keys have room for them; a
// label not listed is a whole word already.
struct LongLabel {
  std::string_view label, text;
};
// The first text must match all six characters of a stored label, trailing blanks included: "OfsOn
// " is found, "OfsOn" would not be. A label changed in a bar needs the same change here, or it
// loses its long form.
constexpr LongLabel kLongLabels[] = {
    {"PutBlk", "PutBlock"},      {"GetBlk", "GetBlock"},     {"LnLine", "LineWidth"},
    {"LnShft", "LineShift"},     {"Replac", "Replace"},      {"NextSr", "NextSearch"},
    {"PrevSr", "PrevSearch"},    {"Inspct", "Inspector"},    {"DefFil", "DefFile"},
    {"Struct", "Structure"},     {"OfsOn ", "OffsetsOn"},    {"OfsOff", "OffsetsOff"},
    {"Corect", "Correct"},       {"NextEr", "NextError"},    {"PrevEr", "PrevError"},
    {"TopErr", "TopError"},      {"GoLine", "GotoLine"},     {"GoNum ", "GotoNumber"},
    {"PutStr", "PutStruct"},     {"GetStr", "GetStruct"},    {"Ofs___", "Offsets"},
    {"OfsGlo", "OffsetsGlobal"}, {"OfsLoc", "OffsetsLocal"}, {"OfsNo ", "OffsetsNone"},
    {"HidOn ", "HiddenOn"},      {"HidOff", "HiddenOff"},    {"TstOn ", "TestOn"},
    {"TstOff", "TestOff"},       {"Direct", "Direction"},    {"Ovrwrt", "Overwrite"},
    {"HexDig", "HexDigits"},     {"Chars ", "Characters"},   {"NxtDif", "NextDiff"},
    {"PrvDif", "PrevDiff"},      {"NoShft", "NoShift"},      {"Cut1Up", "Border1Up"},
    {"Cut1Dn", "Border1Down"},   {"Cut2Up", "Border2Up"},    {"Cut2Dn", "Border2Down"},
};

// What a label shows in cells cells: its full words where they fit.
std::string_view shownLabel(std::string_view label, int cells) {
  // With 10 cells "GoNum " becomes "GotoNumber", which just fits, while "OfsGlo" stays as it is
  // because "OffsetsGlobal" needs 13. Even 6 cells are enough for "TestOn".
  for (const LongLabel& l : kLongLabels)
    if (l.label == label) return static_cast<int>(l.text.size()) <= cells ? l.text : label;
  return label;
}

struct Label {
  int key;
  std::string_view text;
};

// A bar with every flag 1 except the dimmed keys, and the given labels.
KeyBar makeBar(std::initializer_list<Label> labels, std::initializer_list<int> dimmed = {}) {
  KeyBar bar;
  bar.flags.fill(1);
  // The dimmed flags are set before the labels because setKeyLabel writes the flag as well; the
  // loop below hands each key's flag back to it unchanged. Keys in both lists must be 1 to 10,
  // since they index flags directly.
  for (int k : dimmed) bar.flags[k - 1] = 0;
  for (const Label& l : labels) setKeyLabel(bar, l.key, l.text, bar.flags[l.key - 1]);
  return bar;
}

constexpr Label kHelp{1, "Help  "};
constexpr Label kAscii{1, "Ascii "}, kHex{2, "Hex   "}, kDefFil{3, "DefFil"}, kStruct{4, "Struct"},
    kCut1Up{5, "Cut1Up"}, kCut1Dn{6, "Cut1Dn"}, kCut2Up{7, "Cut2Up"}, kCut2Dn{8, "Cut2Dn"},
    kZoom{9, "Zoom  "};

// The set shared by the two dumps, which differ in the label of Ctrl-F1 and in ownAltKey, the Alt
// key that would switch to the view already shown and is therefore dimmed. PutBlk and GetBlk start
// dimmed.
KeyBarSet dumpSet(std::string_view offsetLabel, int ownAltKey) {
  KeyBarSet s;
  s.plain = makeBar({kHelp,
                     {2, "PutBlk"},
                     {3, "Edit  "},
                     {4, "LnLine"},
                     {5, "Goto  "},
                     {6, "Top   "},
                     {7, "Search"},
                     {8, "Inspct"},
                     {10, "Quit  "}},
                    {2});
  s.ctrl = makeBar(
      {{1, offsetLabel}, {2, "GetBlk"}, {3, "Replac"}, {4, "LnShft"}, {7, "NextSr"}, {9, "Copy  "}},
      {2});
  s.alt = makeBar({kAscii, kHex, kDefFil, kStruct, kCut2Up, kCut2Dn, kZoom}, {ownAltKey});
  s.shift = makeBar({{7, "NextSr"}});
  return s;
}

KeyBarSet dialogSet(std::initializer_list<Label> labels, std::initializer_list<int> dimmed = {}) {
  KeyBarSet s;
  s.plain = makeBar(labels, dimmed);
  // An empty list still gives flags of 1 under blank labels, unlike the shift bar, which is left
  // default-constructed with flags of 0.
  s.ctrl = makeBar({});
  s.alt = makeBar({});
  return s;
}

}  // namespace

KeyBars::KeyBars() {
  asciiDump = dumpSet("OfsOn ", 1);
  hexDump = dumpSet("OfsOff", 2);
  defFile.plain = makeBar({kHelp,
                           {2, "List  "},
                           {3, "Edit  "},
                           {5, "Goto  "},
                           {6, "NextEr"},
                           {7, "Search"},
                           {9, "Save  "},
                           {10, "Quit  "}},
                          {9});
  defFile.ctrl =
      makeBar({{2, "Hid---"}, {5, "TopErr"}, {6, "PrevEr"}, {7, "NextSr"}, {9, "Tst---"}});
  defFile.alt =
      makeBar({kAscii, kHex, kDefFil, kStruct, kCut1Up, kCut1Dn, kCut2Up, kCut2Dn, kZoom}, {3});
  defFile.shift = makeBar({{7, "NextSr"}});
  errors.plain = makeBar({kHelp, {3, "Corect"}, {10, "Quit  "}});
  errors.ctrl = makeBar({});
  errors.alt = makeBar({kAscii, kHex, kDefFil, kStruct, kCut1Up, kCut1Dn, kZoom});
  structure.plain = makeBar({kHelp,
                             {2, "PutStr"},
                             {3, "Edit  "},
                             {4, "GoLine"},
                             {5, "Goto  "},
                             {6, "GoNum "},
                             {10, "Quit  "}});
  structure.ctrl = makeBar({{1, "Ofs___"}, {2, "GetStr"}, {8, "Pin   "}, {9, "Copy  "}});
  structure.alt = makeBar({kAscii, kHex, kDefFil, kStruct, kCut1Up, kCut1Dn, kZoom}, {4});
  structureEdit = dialogSet({kHelp, {9, "Save  "}, {10, "Null  "}}, {10});
  dumpEdit = dialogSet({kHelp, {9, "Write "}, {10, "Quit  "}});
  searchDialog = dialogSet({kHelp, {2, "Direct"}, {3, "Value "}, {4, "Area  "}});
  inspector = dialogSet({kHelp, {3, "Edit  "}, {7, "Search"}, {8, "Hide  "}, {10, "Quit  "}});
  // Replaces the empty Ctrl bar that dialogSet has just made, so it must come after that
  // assignment.
  inspector.ctrl = makeBar({{7, "PrevSr"}, {9, "Copy  "}});
  copyMenu = dialogSet({kHelp, {2, "ToFile"}});
  structureMenu = dialogSet({kHelp, {2, "Hidden"}, {3, "Name  "}, {7, "Unsort"}});
  // blank: default-constructed, every label blank and every flag 0.
}

// setAltKey and setAltKeyFlag run through modes 0 to 4 and use the result without a null test, so
// each of these numbers must keep its set.
KeyBarSet* KeyBars::viewSet(int mode) {
  switch (mode) {
    case 0: return &asciiDump;
    case 1: return &defFile;
    case 2: return &structure;
    case 3: return &hexDump;
    case 4: return &errors;
    default: return nullptr;
  }
}

bool hasLabels(const KeyBar& bar) {
  return std::any_of(bar.labels.begin(), bar.labels.end(), [](char c) { return c != ' '; });
}

void setKeyLabel(KeyBar& bar, int key, std::string_view label, std::uint8_t flag) {
  if (key < 1 || key > 10) return;
  // Key 3 owns characters 12 to 17. A shorter label is padded with blanks so that nothing of the
  // old one remains, and a longer one is cut at six.
  char* out = &bar.labels[(key - 1) * 6];
  for (std::size_t i = 0; i < 6; ++i) out[i] = i < label.size() ? label[i] : ' ';
  bar.flags[key - 1] = flag;
}

void setKeyFlag(KeyBar& bar, int key, std::uint8_t flag) {
  if (key >= 1 && key <= 10) bar.flags[key - 1] = flag;
}

void setAltKey(KeyBars& bars, int key, std::string_view label, std::uint8_t flag) {
  for (int mode = 0; mode < 5; ++mode) setKeyLabel(bars.viewSet(mode)->alt, key, label, flag);
}

void setAltKeyFlag(KeyBars& bars, int key, std::uint8_t flag) {
  for (int mode = 0; mode < 5; ++mode) setKeyFlag(bars.viewSet(mode)->alt, key, flag);
}

KeySlot keySlot(int columns, int key) {
  // The division drops the remainder: where 125 columns give slots of 12 cells, key 3 starts at
  // column 24 and the last 5 columns belong to no key.
  const int width = std::max(kMinKeySlot, columns / 10);
  return KeySlot{(key - 1) * width, width};
}

int keyAtColumn(int columns, int col) {
  if (col < 0 || col >= columns) return 0;
  // The reverse of keySlot, with 0 for no key. With slots of 12 cells on 125 columns, column 119
  // gives key 10, while column 120 gives 11 and so 0.
  const int key = col / keySlot(columns, 1).width + 1;
  return key <= 10 ? key : 0;
}

void drawKeyRuler(Console& console) {
  Screen& s = console.screen;
  const std::uint8_t attr = console.colours[Role::KeyRuler];
  const int row = s.lastRow();
  s.fillCells(row, 0, s.columns(), kRulerFill, attr);
  // Each key's slot: its number right-aligned in two cells, then blanks
  // where its label goes. Columns past the tenth slot keep the shade.
  for (int k = 1; k <= 10; ++k) {
    const KeySlot slot = keySlot(s.columns(), k);
    const std::string number = (k < 10 ? " " : "") + std::to_string(k);
    const int room = std::min(slot.width, s.columns() - slot.start);
    // On a screen too narrow for ten slots of the minimum width, the slot at the edge is cut short
    // and the keys beyond it are left out.
    if (room <= 0) break;
    s.fillCells(row, slot.start, room, ' ', attr);
    s.putText(row, slot.start, number, std::min(2, room));
  }
}

void drawKeyBar(Console& console, const KeyBar& bar) {
  Screen& s = console.screen;
  const std::uint8_t on = console.colours[Role::KeyLabel];
  const std::uint8_t off = console.colours[Role::KeyLabelOff];
  for (int k = 0; k < 10; ++k) {
    const KeySlot slot = keySlot(s.columns(), k + 1);
    // Two cells of the slot hold the key's number, so a slot of 12 leaves 10 for the label. Cells
    // past the text are blanked below, which wipes a longer label drawn there before.
    const int cells = std::min(slot.width, s.columns() - slot.start) - 2;
    Cell* cell = s.cellPtr(s.lastRow(), slot.start + 2);
    const std::string_view text =
        shownLabel(std::string_view(&bar.labels[static_cast<std::size_t>(6 * k)], 6), cells);
    for (int i = 0; i < cells; ++i)
      cell[i] = Cell{static_cast<std::uint8_t>(i < static_cast<int>(text.size()) ? text[i] : ' '),
                     bar.flags[k] ? on : off};
  }
  s.flushCells(s.lastRow(), 0, s.columns());
}

}  // namespace bwx
