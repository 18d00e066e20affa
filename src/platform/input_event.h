#pragma once
// InputEvent: one thing the user did, as the platform reports it: a key, a
// character of pasted text, a mouse report, a change of the held modifier
// keys or of the terminal size, or nothing before the wait ran out.

#include <cstdint>

#include "base/key_codes.h"

namespace bwx {

// What a mouse report says happened.
enum class MouseAction : std::uint8_t { Press, Release, Drag, WheelUp, WheelDown };
enum class MouseButton : std::uint8_t { None, Left, Middle, Right };

// Modifier bits of a mouse report.
inline constexpr unsigned kMouseShift = 1, kMouseAlt = 2, kMouseCtrl = 4;

// A mouse report in screen cells, row and column counted from 0.
struct MouseReport {
  MouseAction action = MouseAction::Press;
  MouseButton button = MouseButton::None;
  int row = 0;
  int col = 0;
  unsigned modifiers = 0;  // kMouseShift | kMouseAlt | kMouseCtrl
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t { Key, Paste, Mouse, ModifiersChanged, Resized, TimedOut };
  Kind kind = Kind::TimedOut;
  KeyCode key = 0;  // Key and Paste: the key, never 0
  MouseReport mouse{};

  static constexpr InputEvent typed(KeyCode k) { return {Kind::Key, k, {}}; }
  static constexpr InputEvent pasted(KeyCode k) { return {Kind::Paste, k, {}}; }
  static constexpr InputEvent of(MouseReport m) { return {Kind::Mouse, 0, m}; }
  static constexpr InputEvent only(Kind kind) { return {kind, 0, {}}; }

  // A key typed or pasted: both carry a KeyCode.
  constexpr bool isKey() const { return kind == Kind::Key || kind == Kind::Paste; }
  constexpr bool isMouse() const { return kind == Kind::Mouse; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace bwx
