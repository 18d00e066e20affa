// The terminal modes the program changes while it runs, and how each is
// given back: as the terminal said it was when asked at start, or, for a
// mode it gave no word on, as the program always left it.
#pragma once

#include <optional>
#include <string>

namespace bwx {

class KeyDecoder;

// What the terminal answered for each mode the program changes: DECRQM
// states (0 unknown to it, 1 set, 2 reset, 3 set for good, 4 reset for
// good), and xterm's modifyOtherKeys value; empty where it did not answer.
struct TerminalModes {
  std::optional<int> altScreen;       // 1049
  std::optional<int> cursorVisible;   // 25
  std::optional<int> keypad;          // 66, application keypad
  std::optional<int> bracketedPaste;  // 2004
  std::optional<int> metaEscape;      // 1036, xterm's "Meta sends Escape"
  std::optional<int> modifyOtherKeys;
  std::optional<int> mouseClicks;  // 1000
  std::optional<int> mouseDrags;   // 1002
  std::optional<int> mouseSgr;     // 1006, the SGR form of mouse reports

  // The questions, to be sent before any mode is changed.
  static std::string queryBytes();
  // The same question for xterm's key modifiers, which only xterm and its
  // kin understand (kitty logs it as an error).
  static std::string xtermQueryBytes();
  static TerminalModes fromAnswers(const KeyDecoder& decoder);

  // xterm's modes as the program wants them (Meta sends Esc, modified keys
  // reported). Meta is switched on only where the terminal said it is off,
  // so that it can be switched off again.
  std::string xtermEnterBytes() const;
  // Back as they were: the modes entering the alternate screen set, and
  // xterm's if they were set.
  std::string restoreBytes(bool xtermModes) const;
  // The mouse reports as they were: each set again where the terminal said
  // it was set, off otherwise.
  std::string mouseRestoreBytes() const;
};

}  // namespace bwx
