#pragma once
// Screen: the in-memory ScreenBuffer, the cell primitives that write into it
// and copy the touched run to the platform, the cursor, and the stack of
// pop-up windows with their shadows and save-under buffers.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace bwx {

class Screen {
 public:
  // The screen area the program uses: the whole terminal from 80 x 24 up
  // to kMaxTermCols x kMaxTermRows, the top-left corner of a bigger one.
  static constexpr int kMinCols = 80, kMaxCols = kMaxTermCols, kMinRows = 24,
                       kMaxRows = kMaxTermRows;
  // Why consoleStart would refuse ("" where it would not): standard output
  // is no terminal, or the terminal is too small.
  std::string startProblem();
  static constexpr int kMaxWindows = 4;

  explicit Screen(Platform& platform);

  // consoleStart: reads the size; returns false when it is below 80 x 24
  // (the caller ends with status 3); bigger terminals than the most are
  // clamped to that area. On success saves the console.
  bool consoleStart();
  void consoleRestore();
  // How the platform sends colours (a setting).
  void setColourChoice(ColourChoice choice) { platform_.setColourChoice(choice); }
  // Re-reads the terminal size after a resize (the area is clamped as at
  // start); returns false while the terminal is below 80 x 24.
  bool adoptSize(TermSize size);
  // The size the terminal reported last and the screen has not adopted
  // yet; it waits while a window is open.
  void noteResize(TermSize size) { pendingSize_ = size; }
  std::optional<TermSize> pendingSize() const { return pendingSize_; }
  void clearPendingResize() { pendingSize_.reset(); }

  int columns() const { return cols_; }
  int rows() const { return rows_; }
  int lastRow() const { return rows_ - 1; }
  int centreRow(int height) const { return (lastRow() - height) / 2 + 1; }
  int centreCol(int width) const { return (cols_ - width) / 2; }

  Cell cell(int row, int col) const { return buf_[row * cols_ + col]; }
  Cell* cellPtr(int row, int col) { return &buf_[row * cols_ + col]; }

  // A run of count cells may go on over the end of its row, as in the
  // buffer; runs are cut at the edges of the buffer, never written past them.
  void flushCells(int row, int col, int count);
  void flushScreen();
  void fillCells(int row, int col, int count, std::uint8_t ch, std::uint8_t attr);
  // Characters of text up to its end (or a NUL) or count; attributes kept.
  void putText(int row, int col, std::string_view text, int count);
  void setAttr(int row, int col, int count, std::uint8_t attr);
  // Exactly count bytes of text (which must hold them); NUL shows as blank.
  void putField(int row, int col, const char* text, int count, std::uint8_t attr);
  void putLine(int row, int col, std::string_view text, int width, std::uint8_t fill,
               std::uint8_t attr);
  void putPadded(int row, int col, const char* text, int count, int width, std::uint8_t fill,
                 std::uint8_t attr);
  void putCells(int row, int col, const std::uint8_t* text, int count, const std::uint8_t* attrs);

  void setCursor(int row, int col);
  void hideCursor();
  void setCursorShape(CursorShape shape);

  // A framed box image of (innerHeight + 4) x (innerWidth + 8) characters.
  // Alignments: 'C'/'c', 'L'/'l', 'R'/'r', anything else column 0.
  std::vector<std::uint8_t> buildBox(int innerHeight, int innerWidth, std::string_view title,
                                     char titleAlign, std::string_view bottom, char bottomAlign,
                                     int lineCount, const std::string_view* lines,
                                     char linesAlign) const;
  // Parts of a window or its shadow that fall off the screen are left out.
  void openWindow(int innerHeight, int innerWidth, std::vector<std::uint8_t> image,
                  std::uint8_t attr, int rowOffset);
  void closeWindow();
  int windowCount() const { return static_cast<int>(windows_.size()); }
  // True when (row, col) lies inside the top window's frame, or no window is open.
  bool insideTopWindow(int row, int col) const;

  Platform& platform() { return platform_; }

 private:
  struct Window {
    int row = 0, col = 0, width = 0, height = 0;
    std::vector<std::uint8_t> image;
    std::vector<Cell> saved;  // right band, bottom band, the cells under the window
  };

  // Cuts a run to the buffer (a run may go on over the end of its row, as
  // runs do in the buffer); false when nothing of it is left.
  bool clipRun(int row, int& col, int& count) const;
  bool onScreen(int row, int col) const;
  void storeText(int row, int col, std::string_view text, int count);
  void storeField(int row, int col, const char* text, int count, std::uint8_t attr);

  Platform& platform_;
  int rows_ = 0, cols_ = 0;
  std::vector<Cell> buf_;
  std::vector<Window> windows_;
  std::optional<TermSize> pendingSize_;
};

}  // namespace bwx
