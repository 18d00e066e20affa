#pragma once
// The seam between the program and the machine: cells out, cursor, input
// events and shift state in, beep, clock and terminal size. Everything above this
// interface is written against it; the terminal and the fake implement it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/colour_palette.h"
#include "platform/input_event.h"

namespace bwx {

// One screen cell: a code-page-437 character byte and a PC attribute byte.
// A cell may also carry what a richer terminal draws instead: a glyph
// beyond code page 437 (Unicode U+00A0..U+FFFF, on a UTF-8 terminal; ch
// stands in for it elsewhere) and colours of its own (on a terminal of
// 256 or more colours; attr gives them on one of sixteen).
struct Cell {
  std::uint8_t ch = 0;
  std::uint8_t attr = 0;
  char16_t glyph = 0;  // 0: ch is drawn everywhere
  bool ownColours = false;
  Rgb24 fg, bg;  // with ownColours
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The most of a terminal the program draws on: a bigger one keeps its
// rows and columns beyond these blank.
inline constexpr int kMaxTermRows = 512, kMaxTermCols = 1024;

// Rows and columns of the terminal as it is now.
struct TermSize {
  int rows = 0;
  int cols = 0;
};

// Shift-state bits, as a PC keyboard reports them.
inline constexpr unsigned kShiftCtrl = 0x0004;
inline constexpr unsigned kShiftAlt = 0x0008;
inline constexpr unsigned kShiftShift = 0x0003;  // either Shift key

// The two cursor shapes the program uses.
enum class CursorShape { Underline, Block };
// The block shows that typed text is inserted, the underline that it overwrites.
constexpr CursorShape editCursorShape(bool insertMode) {
  return insertMode ? CursorShape::Block : CursorShape::Underline;
}

// The setting for how colours reach the terminal: Auto uses 24-bit colour
// where the terminal has it (COLORTERM, or its answer at start), the 256
// palette where TERM names it, else the terminal's own sixteen colours.
enum class ColourChoice : std::uint8_t { Auto, Direct, Palette256, Indexed16 };

class Platform {
 public:
  virtual ~Platform() = default;

  // Terminal size right now. Never writes anything to the terminal.
  virtual TermSize size() = 0;
  // Whether the program's standard output is a terminal: the last line
  // written at the end goes there.
  virtual bool outputIsTerminal() { return true; }
  // How colours are sent: Auto takes what the terminal is known to show.
  virtual void setColourChoice(ColourChoice) {}
  // Takes over the terminal (raw mode, alternate screen, hidden cursor).
  virtual void saveConsole() = 0;
  // Gives the terminal back exactly as saveConsole found it. Safe to call twice.
  virtual void restoreConsole() = 0;

  // Makes count cells from (row, col) show the given cells. The backend
  // sends only what differs from what the terminal already shows, batched
  // until flush() or the next wait for input.
  virtual void writeCells(int row, int col, const Cell* cells, int count) = 0;
  virtual void setCursor(int row, int col) = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual void setCursorShape(CursorShape shape) = 0;
  // Sends everything pending to the terminal now.
  virtual void flush() = 0;

  // Waits up to timeoutMs (negative: for ever) for the next event and takes
  // it: a key, a pasted character or a mouse report first, else a change
  // of the shift state, else a new terminal size (reported once; size()
  // then gives it), else TimedOut.
  virtual InputEvent waitEvent(int timeoutMs) = 0;
  // Takes the next key, pasted character or mouse report when one is
  // there already; never blocks and never reports a resize.
  virtual std::optional<InputEvent> pollEvent() = 0;
  // Discards the keys typed and not yet taken, those already decoded too;
  // pasted text and mouse reports stay.
  virtual void discardInput() = 0;
  // Whether the terminal reports mouse buttons, drags and the wheel (on
  // until told otherwise); reporting is off whenever the terminal is given
  // back, and Shift with the mouse stays the terminal's own selection.
  virtual void setMouseReporting(bool on) = 0;
  // Shift state (kShiftCtrl, kShiftAlt, kShiftShift) of the held modifier
  // keys; 0 where the terminal cannot tell.
  virtual unsigned shiftState() = 0;

  // Sounds the bell once; rate limiting is the caller's business.
  virtual void bell() = 0;
  // Hands text to the terminal's clipboard (OSC 52); the terminal, tmux or
  // an ssh client on the way decides whether it takes it.
  virtual void setClipboard(std::string_view text) = 0;
  // Wall-clock seconds.
  virtual std::uint32_t nowSeconds() = 0;
};

}  // namespace bwx
