#pragma once
// Console: the screen, the keyboard, the key bars, the colour roles and the
// message table, handed together to everything that talks to the user.

#include "base/messages.h"
#include "console/colours.h"
#include "console/key_bar.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/status_line.h"
#include "platform/platform.h"

namespace bwx {

class Console {
 public:
  explicit Console(Platform& p) : platform(p), screen(p), keyboard(p) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Platform& platform;
  Screen screen;
  Keyboard keyboard;
  KeyBars bars;
  ColourRoles colours;
  MessageTable messages;
  // A report of work done, shown until the next key.
  StatusLine status;
};

}  // namespace bwx
