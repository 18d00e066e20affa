// A view whose own work has not landed yet: a blank pane that still takes
// part in view switching, splitting and zooming.

#include <algorithm>
#include <array>

#include "config/help_window.h"
#include "console/key_bar.h"
#include "core/program.h"
#include "core/view_handlers.h"
#include "core/view_switch.h"
#include "layout/redraw.h"

namespace bwx {
namespace {

bool isDump(ViewMode m) { return m == ViewMode::AsciiDump || m == ViewMode::HexDump; }

// A view offers only the split keys of the boundaries next to its pane.
bool isLayoutKey(ViewMode mode, KeyCode k) {
  static constexpr std::array<KeyCode, 3> kTop{key::ALTF7, key::ALTF8, key::ALTF9};
  static constexpr std::array<KeyCode, 5> kMiddle{key::ALTF5, key::ALTF6, key::ALTF7,
                                                  key::ALTF8, key::ALTF9};
  static constexpr std::array<KeyCode, 3> kBottom{key::ALTF5, key::ALTF6, key::ALTF9};
  auto has = [k](const auto& keys) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  if (isDump(mode)) return has(kTop);
  if (mode == ViewMode::DefFile) return has(kMiddle);
  return has(kBottom);
}

}  // namespace

void placeholderView(Program& program, ViewMode mode) {
  if (isDump(mode)) program.rememberedDump = mode;
  while (program.currentMode == mode) {
    drawBlankPane(program, mode);
    redrawAll(program);
    KeyCode k = waitKey(program.console, program.console.bars.viewSet(index(mode)));
    if (isViewSwitchKey(k))
      program.currentMode = nextViewMode(program, mode, k);
    else if (isLayoutKey(mode, k))
      layoutCommand(program, mode, k);
    else if (k == key::ALTH)
      showHelp(program, helpSectionName(mode));
  }
}

}  // namespace bwx
