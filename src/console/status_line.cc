#include "console/status_line.h"

#include <algorithm>

#include "console/screen.h"

namespace bwx {

void StatusLine::draw(Screen& s, std::uint8_t attr) {
  if (text_.empty() || s.columns() <= 0) return;
  const int cols = s.columns();
  under_.assign(s.cellPtr(0, 0), s.cellPtr(0, 0) + cols);
  s.putLine(0, 0, " " + text_, cols, ' ', attr);
}

void StatusLine::clear(Screen& s) {
  if (text_.empty()) return;
  text_.clear();
  // After a resize the row holds other cells: the next redraw puts it right.
  if (static_cast<int>(under_.size()) == s.columns() && s.columns() > 0) {
    std::copy(under_.begin(), under_.end(), s.cellPtr(0, 0));
    s.flushCells(0, 0, s.columns());
  }
  under_.clear();
}

}  // namespace bwx
