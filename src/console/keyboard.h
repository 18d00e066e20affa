#pragma once
// Keyboard: the KeyCode stream with its pushed-back keys, type-ahead
// discarding, the Ctrl and Alt state, the rate-limited beep, and the note
// that the terminal changed its size while the program waited for a key.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/key_codes.h"
#include "platform/platform.h"

namespace bwx {

class Keyboard {
 public:
  static constexpr int kMaxPushed = 64;

  explicit Keyboard(Platform& platform) : platform_(platform) {}

  KeyCode readKey();
  bool keyWaiting();
  void pushKey(KeyCode k);
  // Discards type-ahead; pasted text and pushed-back keys stay.
  void flushKeyboard();
  // Drops the pasted text that comes next, where nothing takes text;
  // true when there was some.
  bool dropPaste();
  bool escapePressed();
  bool ctrlDown();
  bool altDown();
  // At most one tone in any ten seconds, and none when the setting is off.
  void beep();

  // A resize is never a key. waitKey notes one it sees here (and calls
  // resizeHandler, when set, so the view can repaint at once); whoever lays
  // the screen out takes it with takeResize, which also asks the platform.
  bool resizePending();
  bool takeResize();
  void noteResize();
  std::function<void()> resizeHandler;

  bool beepOn = true;  // initialisation-file setting

  Platform& platform() { return platform_; }

 private:
  Platform& platform_;
  std::vector<KeyCode> pushed_;
  std::uint32_t lastBeep_ = 0;
  bool beeped_ = false;
  bool resized_ = false;
};

}  // namespace bwx
