#pragma once
// Keyboard: the KeyCode stream with its pushed-back keys, type-ahead
// discarding, the Ctrl and Alt state and the rate-limited beep.

#include <cstdint>
#include <vector>

#include "base/key_codes.h"
#include "console/screen.h"
#include "platform/platform.h"

namespace bwx {

class Keyboard {
 public:
  static constexpr int kMaxPushed = 64;

  // A resize while readKey waits goes to screen (when given).
  explicit Keyboard(Platform& platform, Screen* screen = nullptr)
      : platform_(platform), screen_(screen) {}

  KeyCode readKey();
  bool keyWaiting();
  void pushKey(KeyCode k);
  // Discards type-ahead; pasted text and pushed-back keys stay.
  // Drops the keys typed before the program asked for one.
  void discardTypeAhead();
  // Drops the pasted text that comes next, where nothing takes text;
  // true when there was some.
  bool dropPaste();
  bool escapePressed();
  bool ctrlDown();
  bool altDown();
  // At most one tone in any ten seconds, and none when the setting is off.
  void beep();

  bool beepOn = true;  // initialisation-file setting

  Platform& platform() { return platform_; }

 private:
  Platform& platform_;
  Screen* screen_;
  std::vector<KeyCode> pushed_;
  std::uint32_t lastBeep_ = 0;
  bool beeped_ = false;
};

}  // namespace bwx
