/*
 * Maps the keywords of the settings to the places in the program state that they change. Each
 * entry pairs a keyword with the words or the limit for its value and a function that stores it.
 * The colour keywords sit in arrays whose order decides which slot each one fills, so moving a
 * name there changes its meaning. Building the table changes no setting; a value lands in the
 * state when the entry's function is called.
 */
#include "core/settings_table.h"

#include <array>

#include "core/program_state.h"

namespace bwx {
namespace {

// ON is -1, not 1. Most of the switches test for nonzero, but MENUSHOWHIDDENSTRUCTURE keeps the
// number itself.
constexpr std::array<IniWord, 2> kSwitch{{{"ON", -1}, {"OFF", 0}}};
// These are ViewMode numbers, cast as they are when STARTDUMPMODE is stored, so they must follow
// any renumbering of that enum.
constexpr std::array<IniWord, 2> kFirstView{{{"ASCII", 0}, {"HEX", 3}}};
constexpr std::array<IniWord, 4> kColourModes{
    {{"AUTO", static_cast<int>(ColourChoice::Auto)},
     {"TRUECOLOR", static_cast<int>(ColourChoice::Direct)},
     {"PALETTE256", static_cast<int>(ColourChoice::Palette256)},
     {"ANSI16", static_cast<int>(ColourChoice::Indexed16)}}};
// OFFSETGLOBAL: offsets in the file; OFFSETLOCAL: from the structure's start.
constexpr std::array<IniWord, 3> kOffsetDisplay{
    {{"OFFSETNONE", 0}, {"OFFSETGLOBAL", 1}, {"OFFSETLOCAL", 2}}};

// A colour keyword, and the readable name of one whose keyword is odd.
struct ColourName {
  IniName keyword;
  std::string_view readable = {};
};

// Per pane, in its colour slots' order: title (pane inactive), title
// (active), text, cursor, block, highlight.
constexpr std::array<ColourName, 6> kAsciiColours{{{"COLORASCIITITLE"},
                                                   {"COLORASCIITITLEBOLD"},
                                                   {"COLORASCIIMAIN"},
                                                   {"COLORASCIICURRENT"},
                                                   {"COLORASCIIMARK"},
                                                   {"COLORASCIIHIT2598", "COLORASCIIHIT"}}};
constexpr std::array<ColourName, 6> kHexColours{{{"COLORHEXTITLE"},
                                                 {"COLORHEXTITLEBOLD"},
                                                 {"COLORHEXMAIN"},
                                                 {"COLORHEXCURRENT"},
                                                 {"COLORHEXMARK"},
                                                 {"COLORHEXHIT2598", "COLORHEXHIT"}}};
// Four names fill only slots 0 to 3, title to cursor; this array sets no block or highlight
// colour.
constexpr std::array<ColourName, 4> kDefColours{{{"COLORDEFFILETITLE"},
                                                 {"COLORDEFFILETITLEBOLD"},
                                                 {"COLORDEFFILEMAIN"},
                                                 {"COLORDEFFILECURRENT"}}};
constexpr std::array<ColourName, 4> kStructColours{{{"COLORSTRUCTURETITLE"},
                                                    {"COLORSTRUCTURETITLEBOLD"},
                                                    {"COLORSTRUCTUREMAIN"},
                                                    {"COLORSTRUCTURECURRENT"}}};
constexpr std::array<ColourName, 4> kErrorColours{
    {{"COLORERRORTITLE"}, {"COLORERRORTITLEBOLD"}, {"COLORERRORMAIN"}, {"COLORERRORCURRENT"}}};
// The console's colour roles, in their order.
constexpr std::array<ColourName, 15> kGlobalColours{
    {{"COLORERROR"},
     {"COLORMSG"},
     {"COLORTITLE"},
     {"COLORFILLKEYNUMBERKEYS", "COLORKEYNUMBERS"},
     {"COLORFKEYNAMETEXT34", "COLORKEYLABEL"},
     {"COLORFKEYLABELOFFSHOWN4", "COLORKEYLABELOFF"},
     {"COLORWIN"},
     {"COLORWINBOLD"},
     {"COLORWININPUT"},
     {"COLORMENU"},
     {"COLORMENUTEXT"},
     {"COLORMENUBOLD"},
     {"COLORHELP"},
     {"COLORHELPTEXT"},
     {"COLORHELPBOLD"}}};

// The map's colours, in MapColours' order: the classes, then the cursor
// and the legend.
constexpr std::array<IniName, 8> kMapColours{{"COLORMAPZERO", "COLORMAPFF", "COLORMAPTEXT",
                                              "COLORMAPRANDOM", "COLORMAPOTHER", "COLORMAPUNMAPPED",
                                              "COLORMAPCURSOR", "COLORMAPLEGEND"}};

// The compare view's byte cells, in CompareColours' order.
constexpr std::array<IniName, 4> kCompareColours{
    {"COLORCOMPARETEXT", "COLORCOMPAREDIFF", "COLORCOMPAREONESIDE", "COLORCOMPARECURSOR"}};

IniSetting number(IniName keyword, IniKind kind, std::uint32_t max,
                  std::function<void(std::uint32_t)> store, std::string_view readable = {}) {
  return IniSetting{keyword, readable, kind, 0, max, {}, std::move(store)};
}

// words is a view and not a copy, so the array passed in must outlive the table. The arrays above
// are static and do.
IniSetting choice(IniName keyword, std::span<const IniWord> words,
                  std::function<void(std::uint32_t)> store) {
  return IniSetting{keyword, {}, IniKind::Choice, 0, 0, words, std::move(store)};
}

// Wraps store so that it fits the common signature taking a 32-bit number. The limit of 255 is the
// largest value a byte holds, which matters for the compare colours, whose fields are single
// bytes.
IniSetting colour(const ColourName& name, std::function<void(ScreenAttribute)> store) {
  return number(
      name.keyword, IniKind::Byte, 255,
      [store = std::move(store)](std::uint32_t v) { store(static_cast<ScreenAttribute>(v)); },
      name.readable);
}

// Keeps the low 16 bits and reads them as signed: 0xFFFFFFFF becomes 0xFFFF and so -1, while 20
// stays 20. A value of 65536 would come out as 0.
std::int16_t low16(std::uint32_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }

// Pairs names[slot] with pane.colours[slot], so the pane needs at least N colour slots. Each
// function holds its own copy of slot because it runs after the loop has ended, but it refers to
// the pane itself.
template <std::size_t N>
void addPaneColours(std::vector<IniSetting>& t, const std::array<ColourName, N>& names,
                    Pane& pane) {
  for (std::size_t slot = 0; slot < N; ++slot)
    t.push_back(colour(names[slot], [&pane, slot](ScreenAttribute a) { pane.colours[slot] = a; }));
}

}  // namespace

// The stored functions keep references into p, so p must stay alive for as long as the table is
// used.
std::vector<IniSetting> iniSettingTable(ProgramState& p) {
  std::vector<IniSetting> t;
  Layout& l = p.layout;
  t.push_back(choice("BEEP", kSwitch,
                     [&p](std::uint32_t v) { p.console.keyboard.beepOn = low16(v) != 0; }));
  // runViews begins with the view that currentMode names, so HEX, stored as 3, makes the hex dump
  // the first one shown.
  t.push_back(choice("STARTDUMPMODE", kFirstView, [&p](std::uint32_t v) {
    p.modes.currentMode = static_cast<ViewMode>(v & 0xFFFF);
  }));
  t.push_back(choice("ASCIISHOWOFFSET", kSwitch,
                     [&p](std::uint32_t v) { p.asciiView.showOffsets = low16(v) != 0; }));
  t.push_back(choice("HEXSHOWOFFSET", kSwitch,
                     [&p](std::uint32_t v) { p.hexView.showOffsets = low16(v) != 0; }));
  t.push_back(choice("DEFFILETESTMODE", kSwitch,
                     [&p](std::uint32_t v) { p.defText.testMode = low16(v) != 0; }));
  t.push_back(choice("STRUCTUREOFFSETTYPE", kOffsetDisplay,
                     [&p](std::uint32_t v) { p.settings.structureOffsets = low16(v); }));
  // Stores the number rather than a flag: ON leaves -1 in showHidden, so a test for 1 would miss
  // it.
  t.push_back(choice("MENUSHOWHIDDENSTRUCTURE", kSwitch,
                     [&p](std::uint32_t v) { p.settings.showHidden = low16(v); }));
  t.push_back(number(
      "CAPTIONCHARSSHOWMAX", IniKind::Word, 36,
      [&p](std::uint32_t v) { p.settings.captionWidth = static_cast<std::uint16_t>(v); },
      "CAPTIONWIDTH"));
  t.push_back(choice("COLORMODE", kColourModes, [&p](std::uint32_t v) {
    p.console.screen.setColourChoice(static_cast<ColourChoice>(v & 0xFF));
  }));
  t.push_back(
      choice("ESCAPEASKS", kSwitch, [&p](std::uint32_t v) { p.dump.escapeAsks = low16(v) != 0; }));
  t.push_back(choice("INSPECTOR", kSwitch,
                     [&p](std::uint32_t v) { p.inspectorState.shown = low16(v) != 0; }));
  t.push_back(choice("HEXCHARACTERS", kSwitch,
                     [&p](std::uint32_t v) { p.hexView.charColumn = low16(v) != 0; }));
  t.push_back(choice("MOUSE", kSwitch, [&p](std::uint32_t v) {
    p.console.platform.setMouseReporting(low16(v) != 0);
  }));
  // The width is stored whole, without low16, so the limit kMaxLineWidth is what bounds it.
  t.push_back(number("DUMPWIDTH", IniKind::Long, kMaxLineWidth,
                     [&p](std::uint32_t v) { p.dump.lineWidth = v; }));
  // The order is that of configuredHeights: DUMPLINES goes to index 0, DEFFILELINES to 1 and
  // STRUCTURELINES to 2. The area is captured by value, as the loop variable is gone when the
  // function runs.
  constexpr std::array<IniName, 3> kHeights{{"DUMPLINES", "DEFFILELINES", "STRUCTURELINES"}};
  for (int area = 0; area < 3; ++area)
    t.push_back(number(kHeights[static_cast<std::size_t>(area)], IniKind::Word, 20,
                       [&l, area](std::uint32_t v) { l.configuredHeights[area] = low16(v); }));
  addPaneColours(t, kAsciiColours, l.pane(ViewMode::AsciiDump));
  addPaneColours(t, kHexColours, l.pane(ViewMode::HexDump));
  addPaneColours(t, kDefColours, l.pane(ViewMode::DefFile));
  addPaneColours(t, kStructColours, l.pane(ViewMode::StructureView));
  Pane& structure = l.pane(ViewMode::StructureView);
  // The edit colour takes its index from PaneRole because kStructColours covers only the first
  // four slots.
  t.push_back(colour({"COLORSTRUCTUREEDIT"}, [&structure](ScreenAttribute a) {
    structure.colours[static_cast<int>(PaneRole::Edit)] = a;
  }));
  addPaneColours(t, kErrorColours, l.pane(ViewMode::ErrorsView));
  // The position in kGlobalColours is the index into attr: COLORTITLE, third in the list, sets
  // attr[2]. A new role needs its name at the same position.
  for (std::size_t role = 0; role < kGlobalColours.size(); ++role)
    t.push_back(colour(kGlobalColours[role],
                       [&p, role](ScreenAttribute a) { p.console.colours.attr[role] = a; }));
  MapColours& map = p.mapColours;
  for (std::size_t slot = 0; slot < kMapColours.size(); ++slot)
    t.push_back(colour({kMapColours[slot]}, [&map, slot](ScreenAttribute a) {
      // The slots beyond the classes go to two separate fields. With six classes, COLORMAPZERO to
      // COLORMAPUNMAPPED fill cls[0] to cls[5], slot 6 is the cursor and slot 7 the legend. A new
      // class needs its name before COLORMAPCURSOR, or the later names shift to the wrong colours.
      if (slot < map.cls.size()) map.cls[slot] = a;
      else if (slot == map.cls.size()) map.cursor = a;
      else map.legend = a;
    }));
  CompareColours& compare = p.compareColours;
  // The four colours are separate fields, so this array gives them an order, which must match
  // kCompareColours.
  std::uint8_t* const compareSlots[] = {&compare.text, &compare.differs, &compare.oneSide,
                                        &compare.cursor};
  // Each function copies the pointer out of compareSlots. The array is local and gone once the
  // table is returned, while the fields it points to live in p.
  for (std::size_t slot = 0; slot < kCompareColours.size(); ++slot)
    t.push_back(colour({kCompareColours[slot]},
                       [field = compareSlots[slot]](ScreenAttribute a) { *field = a; }));
  return t;
}

}  // namespace bwx
