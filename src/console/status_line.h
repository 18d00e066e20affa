#pragma once
// StatusLine: a report of work done (an undo, a redo, a write) shown on the
// title row, over what the view drew there, from the next wait for a key
// until that key comes. The key then acts as it would have without the
// report: nothing waits to be dismissed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace bwx {

class Screen;

class StatusLine {
 public:
  // Replaces the report that stands, if any.
  void show(std::string_view text) { text_ = text; }
  bool standing() const { return !text_.empty(); }
  const std::string& text() const { return text_; }
  // Draws the report over the title row, keeping the cells it covers;
  // called by every wait for a key, after the view drew its screen.
  void draw(Screen& screen, std::uint8_t attr);
  // A key came: the report goes and the row shows again what the view had
  // drawn under it.
  void clear(Screen& screen);

 private:
  std::string text_;
  std::vector<Cell> under_;
};

}  // namespace bwx
