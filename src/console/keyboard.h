#pragma once
// Keyboard: the KeyCode stream with its pushed-back keys, type-ahead
// discarding, the Ctrl and Alt state, and the rate-limited beep.

#include <cstdint>
#include <vector>

#include "console/key_codes.h"
#include "platform/platform.h"

namespace bwx {

class Keyboard {
 public:
  static constexpr int kMaxPushed = 64;

  explicit Keyboard(Platform& platform) : platform_(platform) {}

  KeyCode readKey();
  bool keyWaiting();
  void pushKey(KeyCode k);
  void flushKeyboard();
  bool escapePressed();
  bool ctrlDown();
  bool altDown();
  // At most one tone in any ten seconds, and none when the setting is off.
  void beep();

  bool beepOn = true;  // initialisation-file setting

  Platform& platform() { return platform_; }

 private:
  Platform& platform_;
  std::vector<KeyCode> pushed_;
  std::uint32_t lastBeep_ = 0;
};

}  // namespace bwx
