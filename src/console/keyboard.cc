#include "console/keyboard.h"

namespace bwx {

KeyCode Keyboard::readKey() {
  if (!pushed_.empty()) {
    KeyCode k = pushed_.back();
    pushed_.pop_back();
    return k;
  }
  for (;;) {
    // A resize while a dialog reads its keys repaints the screen at once,
    // not only when the dialog is done.
    while (!platform_.keyAvailable()) {
      if (platform_.waitInput(-1) != InputEvent::Resized || screen_ == nullptr) continue;
      // The dialog stays as it stands; the new size waits for it to close.
      screen_->noteResize(platform_.size());
      screen_->flushScreen();
    }
    KeyCode k = platform_.takeKey();
    if (k != 0) return k;
  }
}

bool Keyboard::keyWaiting() { return !pushed_.empty() || platform_.keyAvailable(); }

void Keyboard::pushKey(KeyCode k) {
  if (static_cast<int>(pushed_.size()) < kMaxPushed) pushed_.push_back(k);
}

void Keyboard::discardTypeAhead() {
  // Only the platform's own discard: asking it for keys would send the
  // screen first, and keys typed after seeing it would then be dropped.
  platform_.discardInput();
}

bool Keyboard::dropPaste() {
  bool dropped = false;
  while (pushed_.empty() && platform_.keyAvailable() && platform_.keyPasted()) {
    platform_.takeKey();
    dropped = true;
  }
  return dropped;
}

bool Keyboard::escapePressed() {
  while (platform_.keyAvailable()) {
    if (platform_.takeKey() == key::ESCAPE) return true;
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
