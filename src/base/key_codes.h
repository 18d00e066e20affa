#pragma once
// KeyCode values: a character 0x01..0xFF, or 0xFF00 plus a PC scan code for
// an extended key. Never 0.

#include <cstdint>

namespace bwx {

using KeyCode = std::uint16_t;

namespace key {
inline constexpr KeyCode ALTF1 = 0xFF68, ALTF2 = 0xFF69, ALTF3 = 0xFF6A, ALTF4 = 0xFF6B,
                         ALTF5 = 0xFF6C, ALTF6 = 0xFF6D, ALTF7 = 0xFF6E, ALTF8 = 0xFF6F,
                         ALTF9 = 0xFF70, ALTF10 = 0xFF71;
inline constexpr KeyCode BACKSPACE = 0x0008, BACKTAB = 0xFF0F, CTRLBACKSPACE = 0x007F;
inline constexpr KeyCode CTRLEND = 0xFF75, CTRLENTER = 0x000A, CTRLHOME = 0xFF77, CTRLLEFT = 0xFF73,
                         CTRLRIGHT = 0xFF74, CTRLPGDOWN = 0xFF76, CTRLPGUP = 0xFF84;
inline constexpr KeyCode CTRLF1 = 0xFF5E, CTRLF2 = 0xFF5F, CTRLF3 = 0xFF60, CTRLF4 = 0xFF61,
                         CTRLF5 = 0xFF62, CTRLF6 = 0xFF63, CTRLF7 = 0xFF64, CTRLF8 = 0xFF65,
                         CTRLF9 = 0xFF66, CTRLF10 = 0xFF67;
inline constexpr KeyCode DEL = 0xFF53, DOWN = 0xFF50, END = 0xFF4F, ENTER = 0x000D, ESCAPE = 0x001B,
                         HOME = 0xFF47, INS = 0xFF52, LEFT = 0xFF4B, PGDOWN = 0xFF51, PGUP = 0xFF49,
                         RIGHT = 0xFF4D, UP = 0xFF48, SPACE = 0x0020, TAB = 0x0009,
                         SHIFTF7 = 0xFF5A;
inline constexpr KeyCode F1 = 0xFF3B, F2 = 0xFF3C, F3 = 0xFF3D, F4 = 0xFF3E, F5 = 0xFF3F,
                         F6 = 0xFF40, F7 = 0xFF41, F8 = 0xFF42, F9 = 0xFF43, F10 = 0xFF44;
inline constexpr KeyCode ALTH = 0xFF23, ALTX = 0xFF2D;
// The inspector, its value search and the copy out.
inline constexpr KeyCode ALTI = 0xFF17, ALTV = 0xFF2F, ALTW = 0xFF11;
// Ctrl+Ins: a file's bytes inserted at the dump cursor.
inline constexpr KeyCode CTRLINS = 0xFF92;
// The map of the file and the compare view.
inline constexpr KeyCode ALTM = 0xFF32, ALTC = 0xFF2E, ALTT = 0xFF14;
// Undo and redo: Alt-Backspace is the PC's own code (scan code 0x0E with
// Alt); a PC keyboard gives Shift no code of its own there, so redo's
// Alt-Shift-Backspace takes one beyond the PC's range. Ctrl-Z and Ctrl-Y
// are plain control characters.
inline constexpr KeyCode ALTBACKSPACE = 0xFF0E, ALTSHIFTBACKSPACE = 0xFFB0;
inline constexpr KeyCode CTRLY = 0x0019, CTRLZ = 0x001A;
// Keys the terminal can send that the program gives no meaning to.
inline constexpr KeyCode F11 = 0xFF85, F12 = 0xFF86;
}  // namespace key

// F1..F10 as 0..9, or -1 for any other key.
constexpr int functionKeyIndex(KeyCode k) {
  return (k >= key::F1 && k <= key::F10) ? k - key::F1 : -1;
}
constexpr bool isExtendedKey(KeyCode k) { return k >= 0xFF00; }

}  // namespace bwx
