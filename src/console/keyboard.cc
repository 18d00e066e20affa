#include "console/keyboard.h"

namespace bwx {

std::optional<InputEvent> Keyboard::popPushed() {
  if (pushed_.empty()) return std::nullopt;
  const KeyCode k = pushed_.back();
  pushed_.pop_back();
  return InputEvent::typed(k);
}

InputEvent Keyboard::nextEvent(int timeoutMs) {
  if (std::optional<InputEvent> e = popPushed()) return *e;
  return platform_.waitEvent(timeoutMs);
}

std::optional<InputEvent> Keyboard::pollEvent() {
  if (std::optional<InputEvent> e = popPushed()) return e;
  return platform_.pollEvent();
}

void Keyboard::pushKey(KeyCode k) {
  if (static_cast<int>(pushed_.size()) < kMaxPushed) pushed_.push_back(k);
}

void Keyboard::discardTypeAhead() {
  // Only the platform's own discard: asking it for keys would send the
  // screen first, and keys typed after seeing it would then be dropped.
  platform_.discardInput();
}

bool Keyboard::escapePressed() {
  while (std::optional<InputEvent> e = platform_.pollEvent()) {
    if (e->kind == InputEvent::Kind::Key && e->key == key::ESCAPE) return true;
  }
  return false;
}

bool Keyboard::ctrlDown() { return (platform_.shiftState() & kShiftCtrl) != 0; }

bool Keyboard::altDown() { return (platform_.shiftState() & kShiftAlt) != 0; }

void Keyboard::beep() {
  if (!beepOn) return;
  std::uint32_t now = platform_.nowSeconds();
  if (beeped_ && now - lastBeep_ <= 9) return;
  platform_.bell();
  lastBeep_ = now;
  beeped_ = true;
}

}  // namespace bwx
