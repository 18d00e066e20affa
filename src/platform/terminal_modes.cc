#include "platform/terminal_modes.h"

#include "platform/key_decoder.h"

namespace bwx {
namespace {

constexpr int kAltScreen = 1049, kCursorVisible = 25, kKeypad = 66, kBracketedPaste = 2004,
              kMetaEscape = 1036, kMouseClicks = 1000, kMouseDrags = 1002, kMouseSgr = 1006;

bool answeredSet(const std::optional<int>& state) { return state == 1 || state == 3; }
bool answeredReset(const std::optional<int>& state) { return state == 2 || state == 4; }

std::string ask(int mode) { return "\x1b[?" + std::to_string(mode) + "$p"; }
std::string set(int mode, bool on) { return "\x1b[?" + std::to_string(mode) + (on ? "h" : "l"); }

}  // namespace

std::string TerminalModes::queryBytes() {
  std::string s;
  for (int mode : {kAltScreen, kCursorVisible, kKeypad, kBracketedPaste, kMetaEscape, kMouseClicks,
                   kMouseDrags, kMouseSgr})
    s += ask(mode);
  return s;
}

std::string TerminalModes::xtermQueryBytes() { return "\x1b[?4m"; }

TerminalModes TerminalModes::fromAnswers(const KeyDecoder& decoder) {
  TerminalModes m;
  m.altScreen = decoder.modeState(kAltScreen);
  m.cursorVisible = decoder.modeState(kCursorVisible);
  m.keypad = decoder.modeState(kKeypad);
  m.bracketedPaste = decoder.modeState(kBracketedPaste);
  m.metaEscape = decoder.modeState(kMetaEscape);
  m.modifyOtherKeys = decoder.modifyOtherKeys();
  m.mouseClicks = decoder.modeState(kMouseClicks);
  m.mouseDrags = decoder.modeState(kMouseDrags);
  m.mouseSgr = decoder.modeState(kMouseSgr);
  return m;
}

std::string TerminalModes::xtermEnterBytes() const {
  std::string s;
  if (metaEscape == 2) s += set(kMetaEscape, true);
  s += "\x1b[>4;1m";
  return s;
}

std::string TerminalModes::mouseRestoreBytes() const {
  return set(kMouseSgr, answeredSet(mouseSgr)) + set(kMouseDrags, answeredSet(mouseDrags)) +
         set(kMouseClicks, answeredSet(mouseClicks));
}

std::string TerminalModes::restoreBytes(bool xtermModes) const {
  std::string s;
  s += answeredReset(cursorVisible) ? set(kCursorVisible, false) : set(kCursorVisible, true);
  s += answeredSet(keypad) ? "\x1b=" : "\x1b>";
  s += set(kBracketedPaste, answeredSet(bracketedPaste));
  if (xtermModes) {
    // Without a value, xterm goes back to the one its resources give.
    s += modifyOtherKeys ? "\x1b[>4;" + std::to_string(*modifyOtherKeys) + "m" : "\x1b[>4m";
    if (metaEscape == 2) s += set(kMetaEscape, false);
  }
  // The screen the program drew is cleared before it is left: where the
  // terminal has no alternate screen (GNU screen without altscreen), the
  // line written at the end then stands on a clean screen, not over the
  // last key bar.
  s += "\x1b[H\x1b[2J";
  if (!answeredSet(altScreen)) s += set(kAltScreen, false);
  return s;
}

}  // namespace bwx
