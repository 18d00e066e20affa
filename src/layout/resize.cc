#include "layout/resize.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/exit.h"
#include "base/key_codes.h"
#include "console/console.h"
#include "layout/layout.h"

namespace bwx {
namespace {

// Written straight to the terminal: the screen buffer keeps the last size
// the program could use until the terminal is big enough again.
void showTooSmall(Platform& platform) {
  const TermSize size = platform.size();
  std::vector<Cell> row(static_cast<std::size_t>(std::max(size.cols, 0)), Cell{' ', 0x07});
  for (int r = 0; r < size.rows; ++r) platform.writeCells(r, 0, row.data(), size.cols);
  std::string_view notice = kTooSmallNotice;
  for (std::size_t i = 0; i < notice.size() && i < row.size(); ++i)
    row[i] = Cell{static_cast<std::uint8_t>(notice[i]), 0x70};
  if (size.rows > 0) platform.writeCells(0, 0, row.data(), size.cols);
  platform.setCursorVisible(false);
  platform.flush();
}

// Other keys typed meanwhile are dropped: the screen they were meant for is gone.
TermSize waitForResize(Platform& platform) {
  for (;;) {
    const InputEvent event = platform.waitEvent(250);
    if (event.kind == InputEvent::Kind::Resized) return platform.size();
    // F10 still quits, so the user is never stuck behind the notice.
    if (event.kind == InputEvent::Kind::Key && event.key == key::F10) exitProgram(0);
  }
}

}  // namespace

bool adoptPendingResize(Console& c, Layout& layout) {
  std::optional<TermSize> size = c.screen.pendingSize();
  if (!size || c.screen.windowCount() > 0) return false;
  c.screen.clearPendingResize();
  const int oldRows = c.screen.rows();
  while (!c.screen.adoptSize(*size)) {
    showTooSmall(c.platform);
    size = waitForResize(c.platform);
  }
  if (c.screen.rows() != oldRows) relayout(layout, c.screen.rows());
  c.screen.flushScreen();
  drawKeyRuler(c);
  return true;
}

}  // namespace bwx
