/*
 * Turns a view-switch key into the next view by table lookup: the key's position among the ten
 * keys picks an entry from the map of the view it was pressed in. An entry names a view or
 * quitting outright, or one of two actions that depend on the remembered dump kind.
 */
#include "layout/view_switch.h"

#include "console/keyboard.h"
#include "layout/layout.h"

namespace bwx {
namespace {

using enum ViewMode;

//                       F10   ESCAPE    TAB            BACKTAB        BACKSPACE
//                       CTRLBACKSPACE   ALTF1      ALTF2    ALTF3    ALTF4
constexpr std::array<KeyMap, kViewCount> kKeyMaps = {{
    {Quit, Quit, DefFile, StructureView, HexDump, HexDump, AsciiDump, HexDump, DefFile,
     StructureView},  // AsciiDump
    {Quit, LastDump, StructureView, LastDump, ErrorsView, ToggleDump, AsciiDump, HexDump, DefFile,
     StructureView},  // DefFile
    {Quit, LastDump, LastDump, DefFile, ToggleDump, ToggleDump, AsciiDump, HexDump, DefFile,
     StructureView},  // StructureView
    {Quit, Quit, DefFile, StructureView, AsciiDump, AsciiDump, AsciiDump, HexDump, DefFile,
     StructureView},  // HexDump
    {Quit, LastDump, LastDump, DefFile, DefFile, ToggleDump, AsciiDump, HexDump, DefFile,
     StructureView},  // ErrorsView
}};

}  // namespace

int viewSwitchIndex(KeyCode k) {
  for (int i = 0; i < static_cast<int>(kViewSwitchKeys.size()); ++i)
    if (kViewSwitchKeys[i] == k) return i;
  return -1;
}

// The table lives for the whole run, so a Pane may keep a pointer into it. A mode outside the
// table makes at() throw.
const KeyMap& viewKeyMap(ViewMode mode) { return kKeyMaps.at(index(mode)); }

ViewMode nextViewMode(const Layout& layout, ViewSelection& modes, Keyboard& keyboard, ViewMode mode,
                      KeyCode key) {
  int i = viewSwitchIndex(key);
  // Reads the map stored in the pane, not kKeyMaps, so a pane without a map beeps on every key.
  const KeyMap* map = index(mode) < kViewCount ? layout.panes[index(mode)].keyMap : nullptr;
  if (i < 0 || map == nullptr) {
    keyboard.beep();
    return mode;
  }
  switch ((*map)[i]) {
    case LastDump: return modes.rememberedDump;
    case ToggleDump:
      // With AsciiDump remembered, CTRLBACKSPACE in DefFile remembers HexDump and returns DefFile.
      modes.rememberedDump = modes.rememberedDump == AsciiDump ? HexDump : AsciiDump;
      return mode;
    default: return (*map)[i];
  }
}

}  // namespace bwx
