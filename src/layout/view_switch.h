#pragma once
// The ten view-switch keys, the five views' key maps and nextViewMode,
// which turns one of those keys into the view to run next.

#include <array>

#include "base/key_codes.h"
#include "base/view_mode.h"
#include "layout/pane.h"

namespace bwx {

class Keyboard;
struct Layout;

// Which view runs, and which of the two dumps the top area shows.
struct ViewSelection {
  ViewMode currentMode = ViewMode::AsciiDump;
  ViewMode rememberedDump = ViewMode::AsciiDump;
};

// The view-switch keys, in the order of the entries of every KeyMap.
inline constexpr std::array<KeyCode, 10> kViewSwitchKeys = {
    key::F10,           key::ESCAPE, key::TAB,   key::BACKTAB, key::BACKSPACE,
    key::CTRLBACKSPACE, key::ALTF1,  key::ALTF2, key::ALTF3,   key::ALTF4};

// Position of k among kViewSwitchKeys, or -1.
int viewSwitchIndex(KeyCode k);
inline bool isViewSwitchKey(KeyCode k) { return viewSwitchIndex(k) >= 0; }

// The built-in key map of a view (modes 0..4).
const KeyMap& viewKeyMap(ViewMode mode);

// The view to run after key in mode, by the key map stored in mode's Pane.
// LastDump gives the remembered dump kind; ToggleDump flips that kind and
// keeps mode. A key that is not a view-switch key beeps and keeps mode.
ViewMode nextViewMode(const Layout& layout, ViewSelection& modes, Keyboard& keyboard, ViewMode mode,
                      KeyCode key);

}  // namespace bwx
