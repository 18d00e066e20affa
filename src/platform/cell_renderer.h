#pragma once
// CellRenderer: keeps the cells, cursor and cursor shape the program wants on
// the terminal next to what the terminal shows now, and turns the difference
// into one byte string of cursor moves, colour changes and glyphs. Pure: it
// never touches a file descriptor, so it is tested by reading its output back.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour_palette.h"
#include "platform/glyphs.h"
#include "platform/platform.h"

namespace bwx {

// Which control sequences set the cursor shape.
enum class CursorCodes { Decscusr, LinuxConsole };

// Appends the SGR sequence for a PC attribute byte: it starts from 0 so no
// earlier attribute leaks, then foreground, background and blink.
void appendSgr(std::string& out, std::uint8_t attr);
// The same attribute at a depth: at Indexed16 as appendSgr, otherwise as
// the colours of readablePair.
std::string sgrFor(std::uint8_t attr, ColourDepth depth);
// The bytes a cell's character goes out as in a set: its own glyph in
// UTF-8 where it has one and the set is UTF-8, else as glyphBytes(ch).
std::string_view cellGlyphBytes(const Cell& cell, GlyphSet set, char (&buf)[3]);

// The ANSI colour index for a PC colour index 0..7 (blue and red swap places).
constexpr int ansiColour(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

class CellRenderer {
 public:
  // The program draws at most this much of a bigger terminal.
  static constexpr int kMaxRows = kMaxTermRows, kMaxCols = kMaxTermCols;

  explicit CellRenderer(GlyphSet glyphs = GlyphSet::Utf8,
                        CursorCodes cursorCodes = CursorCodes::Decscusr);

  // The terminal has this size now and its contents are unknown: the next
  // render clears it and sends every cell of the area.
  void resize(int rows, int cols);
  // Forget what the terminal shows, cursor included (someone else drew on
  // it): the next render clears it and sends every cell and the cursor again.
  void invalidate();

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Cells outside the area are ignored.
  void write(int row, int col, const Cell* cells, int count);
  void setCursor(int row, int col);
  void setCursorVisible(bool visible) { wantVisible_ = visible; }
  void setCursorShape(CursorShape shape) { wantShape_ = shape; }
  // How colours are sent from now on; the whole screen is sent again.
  void setColourDepth(ColourDepth depth);
  ColourDepth colourDepth() const { return depth_; }

  // Appends what brings the terminal up to date; nothing when it is.
  void render(std::string& out);

 private:
  // A vertical move of whole rows the terminal shows already.
  struct Scroll {
    int first = 0, last = 0;  // the wanted rows that the move brings in
    int by = 0;               // > 0: the content moves up by that many rows
    int gain = 0;             // rows that need not be sent again
  };
  void scrollShownRows(std::string& out);
  Scroll findScroll() const;
  bool rowsMatch(int wantRow, int shownRow) const;
  void applyScroll(std::string& out, const Scroll& s);
  void renderCells(std::string& out);
  void renderCursor(std::string& out);
  void moveTo(std::string& out, int row, int col);
  // Reaches col on the cursor's row by sending the cells in between again
  // when that is shorter than a move; false when it is not.
  bool resendGap(std::string& out, int row, int col);

  GlyphSet glyphs_;
  CursorCodes cursorCodes_;
  int rows_ = 0, cols_ = 0;
  std::vector<Cell> want_;
  std::vector<Cell> shown_;
  std::vector<bool> known_;     // shown_ is what the terminal shows
  std::vector<bool> rowDirty_;  // rows written to since the last render
  // Row hashes for the scroll search; a shown row with an unknown cell
  // has none (kUnknownRow).
  std::vector<std::uint64_t> wantHash_, shownHash_;
  std::vector<bool> rowNeeded_;  // the row differs from what is shown
  bool needClear_ = false;

  int termRow_ = 0, termCol_ = 0;
  bool posKnown_ = false;
  // The colours the terminal draws in: an attribute's, or a cell's own.
  struct Pen {
    std::uint8_t attr = 0;
    bool own = false;
    Rgb24 fg, bg;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  Pen penOf(const Cell& cell) const;
  Pen termPen_;
  bool attrKnown_ = false;
  ColourDepth depth_ = ColourDepth::Indexed16;
  std::array<std::string, 256> sgr_;  // each attribute's bytes at depth_
  void fillSgr();

  int wantRow_ = 0, wantCol_ = 0;
  bool wantVisible_ = false;
  bool termVisible_ = false;
  bool visibleKnown_ = false;
  CursorShape wantShape_ = CursorShape::Underline;
  CursorShape termShape_ = CursorShape::Underline;
  bool shapeKnown_ = false;
};

}  // namespace bwx
