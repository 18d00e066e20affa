#pragma once
// Keyboard: the platform's input events with the keys pushed back in front
// of them, type-ahead discarding, the Ctrl and Alt state and the
// rate-limited beep.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/key_codes.h"
#include "platform/platform.h"

namespace bwx {

class Keyboard {
 public:
  static constexpr int kMaxPushed = 64;

  explicit Keyboard(Platform& platform) : platform_(platform) {}

  // The next event: a pushed-back key first (the last pushed first), else
  // what the platform reports within timeoutMs (negative: for ever).
  InputEvent nextEvent(int timeoutMs = -1);
  // The same without waiting: a pushed-back key, or a key or mouse report
  // that is there already.
  std::optional<InputEvent> pollEvent();
  void pushKey(KeyCode k);
  // Discards type-ahead; pasted text and pushed-back keys stay.
  // Drops the keys typed before the program asked for one.
  void discardTypeAhead();
  // Reads what was typed meanwhile, without waiting: true at the first Esc.
  bool escapePressed();
  bool ctrlDown();
  bool altDown();
  // At most one tone in any ten seconds, and none when the setting is off.
  void beep();

  bool beepOn = true;  // initialisation-file setting

  Platform& platform() { return platform_; }

 private:
  std::optional<InputEvent> popPushed();

  Platform& platform_;
  std::vector<KeyCode> pushed_;
  std::uint32_t lastBeep_ = 0;
  bool beeped_ = false;
};

}  // namespace bwx
