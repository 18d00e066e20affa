/*
 * Builds the table that ties each setting's keyword hash to the field it changes. A row holds the
 * hash, the kind of value, a limit or a list of accepted words, and a lambda that does the store.
 * Building the table changes no setting: initialise hands it to readIniFile, and a value lands
 * when its row's lambda is called. initialise does this before it uses the line width and the view
 * settings.
 */
#include "core/settings_table.h"

#include <array>

#include "core/program.h"

namespace bwx {
namespace {

// Switch words: ON, OFF.
constexpr std::array<IniWord, 2> kSwitch{{{0x4E4F, -1}, {0xA361, 0}}};
// First-view words: ASCII, HEX.
constexpr std::array<IniWord, 2> kFirstView{{{0xF038, 0}, {0x22FC, 3}}};
// Offset-display words: OFFSETNONE, OFFSETGLOBAL (file offsets), OFFSETLOCAL.
constexpr std::array<IniWord, 3> kOffsetDisplay{{{0x09F4, 0}, {0x8BF9, 1}, {0x06B0, 2}}};

// Position carries meaning in the colour lists: the hash at index n sets colour slot n, so a
// reordered list would send colours to the wrong slots.
constexpr std::array<std::uint16_t, 6> kAsciiColours{0x0C8F, 0x75C0, 0x9F85,
                                                     0xC510, 0x9A9E, 0x0544};
constexpr std::array<std::uint16_t, 6> kHexColours{0xD4F0, 0x83DF, 0x2F7A, 0x292F, 0x2A61, 0xE97B};
constexpr std::array<std::uint16_t, 4> kDefColours{0x60F5, 0xEEDE, 0x4771, 0xF32D};
constexpr std::array<std::uint16_t, 4> kStructColours{0x8BD8, 0x9415, 0x912A, 0x06BB};
constexpr std::uint16_t kStructEditColour = 0x89AE;
constexpr std::array<std::uint16_t, 4> kErrorColours{0xDEDF, 0x4154, 0x3B24, 0xAC38};
constexpr std::array<std::uint16_t, 15> kGlobalColours{0x572F, 0x1BC1, 0xC761, 0x45BD, 0x5FD0,
                                                       0x4E2E, 0x1FDB, 0xA41B, 0x1A95, 0x893E,
                                                       0x1B39, 0x14AC, 0x897B, 0x5B28, 0x54BD};

IniSetting number(std::uint16_t hash, IniKind kind, std::uint32_t max,
                  std::function<void(std::uint32_t)> store) {
  return IniSetting{hash, kind, 0, max, {}, std::move(store)};
}

IniSetting choice(std::uint16_t hash, std::span<const IniWord> words,
                  std::function<void(std::uint32_t)> store) {
  return IniSetting{hash, IniKind::Choice, 0, 0, words, std::move(store)};
}

// Takes the low 16 bits as signed: 0xFFFFFFFF and 0x0000FFFF both give -1, the value of ON, while
// 0x00010000 gives 0.
std::int16_t low16(std::uint32_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }

template <std::size_t N>
void addPaneColours(std::vector<IniSetting>& t, const std::array<std::uint16_t, N>& hashes,
                    Pane& pane) {
  // Each lambda copies slot, because the loop variable is gone when the store runs; pane stays a
  // reference, so it must outlive the rows.
  for (std::size_t slot = 0; slot < N; ++slot)
    t.push_back(number(hashes[slot], IniKind::Byte, 255, [&pane, slot](std::uint32_t v) {
      pane.colours[slot] = static_cast<ScreenAttribute>(v);
    }));
}

}  // namespace

std::vector<IniSetting> iniSettingTable(Program& p) {
  std::vector<IniSetting> t;
  // l and the pane references below name parts of p, not locals, so lambdas that capture them stay
  // valid after the return for as long as p lives.
  Layout& l = p.layout;
  // The readable keywords of a row stand beside its hash.
  t.push_back(choice(0x72E4, kSwitch, [&p](std::uint32_t v) {  // BEEP
    p.console.keyboard.beepOn = low16(v) != 0;
  }));
  // The words' values are ViewMode numbers: HEX stores 3, the hex dump, and runViews then starts
  // in that view.
  t.push_back(choice(0x1B1A, kFirstView, [&p](std::uint32_t v) {  // STARTDUMPMODE
    p.modes.currentMode = static_cast<ViewMode>(v & 0xFFFF);
  }));
  t.push_back(choice(0x9B6B, kSwitch, [&p](std::uint32_t v) {  // ASCIISHOWOFFSET
    p.asciiView.showOffsets = low16(v) != 0;
  }));
  t.push_back(choice(0xBDFD, kSwitch, [&p](std::uint32_t v) {  // HEXSHOWOFFSET
    p.hexView.showOffsets = low16(v) != 0;
  }));
  // compileDefText does not offer to save a changed text while testMode is on.
  t.push_back(
      choice(0x95EA, kSwitch, [&p](std::uint32_t v) { p.defText.testMode = low16(v) != 0; }));
  // Here the number itself is kept, 0, 1 or 2, not just whether it is zero.
  t.push_back(choice(0x33D6, kOffsetDisplay,
                     [&p](std::uint32_t v) { p.settings.structureOffsets = low16(v); }));
  t.push_back(choice(0x34AF, kSwitch, [&p](std::uint32_t v) { p.settings.showHidden = low16(v); }));
  t.push_back(number(0x217F, IniKind::Word, 36, [&p](std::uint32_t v) {  // CAPTIONCHARSSHOWMAX
    p.settings.captionWidth = static_cast<std::uint16_t>(v);
  }));
  t.push_back(number(0x1762, IniKind::Long, kMaxLineWidth, [&p](std::uint32_t v) {  // DUMPWIDTH
    p.dump.lineWidth = v;
  }));
  // DUMPLINES, DEFFILELINES, STRUCTURELINES
  for (int area = 0; area < 3; ++area)
    t.push_back(number(std::array<std::uint16_t, 3>{0xDFFA, 0xC8B7, 0xE785}[area], IniKind::Word,
                       20, [&l, area](std::uint32_t v) { l.configuredHeights[area] = low16(v); }));
  addPaneColours(t, kAsciiColours, l.pane(ViewMode::AsciiDump));  // COLORASCIITITLE...
  addPaneColours(t, kHexColours, l.pane(ViewMode::HexDump));      // COLORHEXTITLE...
  addPaneColours(t, kDefColours, l.pane(ViewMode::DefFile));
  addPaneColours(t, kStructColours, l.pane(ViewMode::StructureView));
  Pane& structure = l.pane(ViewMode::StructureView);
  // The edit colour is stored by role, not by list position, so it has a row of its own.
  t.push_back(number(kStructEditColour, IniKind::Byte, 255, [&structure](std::uint32_t v) {
    structure.colours[static_cast<int>(PaneRole::Edit)] = static_cast<ScreenAttribute>(v);
  }));
  addPaneColours(t, kErrorColours, l.pane(ViewMode::ErrorsView));
  // COLORERROR, COLORMSG, COLORTITLE, the three key-bar colours, COLORWIN, COLORWINBOLD,
  // COLORWININPUT, COLORMENU..., COLORHELP...; data/bwx.INI.sample names every row.
  for (std::size_t role = 0; role < kGlobalColours.size(); ++role)
    t.push_back(number(kGlobalColours[role], IniKind::Byte, 255, [&p, role](std::uint32_t v) {
      p.console.colours.attr[role] = static_cast<ScreenAttribute>(v);
    }));
  return t;
}

}  // namespace bwx
