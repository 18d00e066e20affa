#pragma once
// Pane: per ViewMode, the title, the screen area, its rows, the view-switch
// key map and the seven pane colours.

#include <array>
#include <cstdint>
#include <string>

#include "base/view_mode.h"
#include "console/colours.h"

namespace bwx {

using KeyMap = std::array<ViewMode, 10>;

inline constexpr std::uint16_t kOwnArea = 8;

// One view's pane: where it is on the screen and how it looks.
struct Pane {
  // The structure and errors panes' names. The dump and definition panes
  // show the live file names instead (see paneTitle), which change after
  // start-up when the definition file is found beside the program.
  std::string title;
  std::uint16_t area = kOwnArea;  // kOwnArea, or the pane whose rows it shares
  std::uint16_t top = 0;          // screen row of the title line
  std::int16_t height = -1;       // content rows below the title line; -1 not set
  const KeyMap* keyMap = nullptr;
  PaneColours colours{};
  ScreenAttribute colour(PaneRole r) const { return colours[static_cast<int>(r)]; }
};

}  // namespace bwx
