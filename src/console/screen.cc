/*
 * Keeps the picture of the terminal as one row-after-row array of cells and sends what changes to
 * the platform. The writing methods cut their run to the array, change the cells and then flush
 * that run, so array and terminal stay in step. Pop-up windows are drawn into the same array after
 * the cells they cover are put aside, and closing one puts those cells back, which works only from
 * the top window down. consoleStart sizes the array and has to succeed before anything is drawn;
 * adoptSize replaces the array and forgets the open windows.
 */
#include "console/screen.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/exit.h"
#include "base/messages.h"
#include "console/alloc.h"

namespace bwx {
namespace {

constexpr std::uint8_t kShadowKeep = 0x87;  // dark foreground on black, blink kept

// The frame characters of a box (code page 437).
constexpr std::uint8_t kHorizontal = 0xCD, kVertical = 0xBA, kTopLeft = 0xC9, kTopRight = 0xBB,
                       kBottomLeft = 0xC8, kBottomRight = 0xBC;

// The column counts from the left edge of the whole box image, margin and frame included: a text
// of 20 in a box 66 wide is centred at 23. A text longer than the box gives a negative column,
// which placeText cuts on the left.
int alignedColumn(char align, int boxWidth, int length) {
  switch (align) {
    case 'C':
    case 'c': return (boxWidth - length) / 2;
    case 'L':
    // Two blank columns, the frame and one blank come before the text; the right alignment keeps
    // the same four free.
    case 'l': return 4;
    case 'R':
    case 'r': return boxWidth - 4 - length;
    default: return 0;
  }
}

// Copies a text into one row of a box image. A text that would run past the
// row is cut there, so a caller's sizing mistake cannot spill into other rows.
void placeText(std::vector<std::uint8_t>& image, int width, int row, std::string_view text,
               char align) {
  if (text.empty()) return;
  int col = alignedColumn(align, width, static_cast<int>(text.size()));
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    int c = col + i;
    if (c >= 0 && c < width) image[row * width + c] = static_cast<std::uint8_t>(text[i]);
  }
}

}  // namespace

Screen::Screen(Platform& platform) : platform_(platform) {}

std::string Screen::startProblem() {
  if (!platform_.outputIsTerminal())
    return "standard output is not a terminal; the full screen needs one (--layout, --check, "
           "--list and --map write to any output)";
  const TermSize size = platform_.size();
  if (size.rows >= kMinRows && size.cols >= kMinCols) return {};
  // A size of 0 x 0 means that no size was had at all, so it gets its own wording in place of "0 x
  // 0 cells".
  if (size.rows == 0 && size.cols == 0) return "no terminal to draw on";
  return "the terminal has " + std::to_string(size.cols) + " x " + std::to_string(size.rows) +
         " cells; the program needs at least " + std::to_string(kMinCols) + " x " +
         std::to_string(kMinRows);
}

// Shares its test with startProblem, so a caller can ask there for the reason of a false.
bool Screen::consoleStart() {
  if (!startProblem().empty()) return false;
  TermSize size = platform_.size();
  rows_ = std::min(size.rows, kMaxRows);
  cols_ = std::min(size.cols, kMaxCols);
  // Before the console is saved, so that a shortage leaves it untouched.
  allocOrExit(buf_, static_cast<std::size_t>(rows_) * cols_);
  windows_.clear();
  platform_.saveConsole();
  return true;
}

void Screen::consoleRestore() { platform_.restoreConsole(); }

// A size below the least changes nothing and keeps the old geometry in use. A new size leaves the
// buffer blank and sends nothing out, so the caller has to redraw.
bool Screen::adoptSize(TermSize size) {
  if (size.rows < kMinRows || size.cols < kMinCols) return false;
  int rows = std::min(size.rows, kMaxRows);
  int cols = std::min(size.cols, kMaxCols);
  // Compared after clamping: a terminal that grows further beyond the most keeps its cells and its
  // windows.
  if (rows == rows_ && cols == cols_) return true;
  rows_ = rows;
  cols_ = cols;
  buf_.assign(static_cast<std::size_t>(rows_) * cols_, Cell{});
  // Saved cells of open windows belong to the old geometry; putting them
  // back would scatter them over the new one.
  windows_.clear();
  return true;
}

// Works on positions in the whole buffer. With 80 columns, row 2, column -3 and count 10 the run
// is 157 to 167; its start moves up to 160, which leaves column 0 and count 7. Where it returns
// false, col and count are as they came.
bool Screen::clipRun(int row, int& col, int& count) const {
  if (row < 0 || row >= rows_ || count <= 0) return false;
  long start = static_cast<long>(row) * cols_ + col;
  long end = start + count;
  start = std::max(start, static_cast<long>(row) * cols_);
  end = std::min(end, static_cast<long>(buf_.size()));
  if (end <= start) return false;
  col = static_cast<int>(start - static_cast<long>(row) * cols_);
  count = static_cast<int>(end - start);
  return true;
}

void Screen::flushCells(int row, int col, int count) {
  if (!clipRun(row, col, count)) return;
  // A run may go on over the end of a row, as it does in the buffer; the
  // platform takes one row at a time.
  while (count > 0) {
    // With 80 columns, a run of 10 from column 75 goes out as 5 cells here and 5 from column 0 of
    // the next row.
    int n = std::min(count, cols_ - col);
    platform_.writeCells(row, col, &buf_[row * cols_ + col], n);
    count -= n;
    ++row;
    col = 0;
  }
}

void Screen::flushScreen() {
  for (int r = 0; r < rows_; ++r) platform_.writeCells(r, 0, &buf_[r * cols_], cols_);
}

void Screen::fillCells(int row, int col, int count, std::uint8_t ch, std::uint8_t attr) {
  if (!clipRun(row, col, count)) return;
  std::fill_n(&buf_[row * cols_ + col], count, Cell{ch, attr});
  flushCells(row, col, count);
}

// Changes characters only, so the caller decides about the attributes, and does not flush. Cells
// past the end of the text keep what they held.
void Screen::storeText(int row, int col, std::string_view text, int count) {
  int first = col, n = count;
  if (!clipRun(row, first, n)) return;
  // The characters cut off at the left: for column -3 the text goes on from its fourth character
  // at column 0.
  const int skip = first - col;
  Cell* p = &buf_[row * cols_ + first];
  for (int i = 0; i < n && skip + i < static_cast<int>(text.size()); ++i) {
    if (text[skip + i] == '\0') break;
    p[i].ch = static_cast<std::uint8_t>(text[skip + i]);
    // A glyph left from the cell's former content must not outlive the character it belonged to.
    p[i].glyph = 0;
  }
}

void Screen::putText(int row, int col, std::string_view text, int count) {
  storeText(row, col, text, count);
  flushCells(row, col, count);
}

void Screen::setAttr(int row, int col, int count, std::uint8_t attr) {
  if (!clipRun(row, col, count)) return;
  Cell* p = &buf_[row * cols_ + col];
  for (int i = 0; i < count; ++i) {
    p[i].attr = attr;
    // Without this the cell would go on showing colours of its own and the new attribute would not
    // be seen.
    p[i].ownColours = false;
  }
  flushCells(row, col, count);
}

// Unlike storeText it does not stop at a NUL and reads on for the whole count, so text has to hold
// that many bytes.
void Screen::storeField(int row, int col, const char* text, int count, std::uint8_t attr) {
  int first = col, n = count;
  if (!clipRun(row, first, n)) return;
  Cell* p = &buf_[row * cols_ + first];
  for (int i = 0; i < n; ++i) {
    auto ch = static_cast<std::uint8_t>(text[first - col + i]);
    p[i] = Cell{ch == 0 ? std::uint8_t(' ') : ch, attr};
  }
}

void Screen::putField(int row, int col, const char* text, int count, std::uint8_t attr) {
  storeField(row, col, text, count, attr);
  flushCells(row, col, count);
}

void Screen::putLine(int row, int col, std::string_view text, int width, std::uint8_t fill,
                     std::uint8_t attr) {
  int first = col, n = width;
  if (!clipRun(row, first, n)) return;
  // The fill goes first: storeText then overwrites only as many cells as the text has, and the
  // rest of the line stays filled.
  std::fill_n(&buf_[row * cols_ + first], n, Cell{fill, attr});
  storeText(row, col, text, width);
  flushCells(row, col, width);
}

void Screen::putPadded(int row, int col, const char* text, int count, int width, std::uint8_t fill,
                       std::uint8_t attr) {
  storeField(row, col, text, count, attr);
  // A width below count makes pad negative; clipRun refuses that, nothing is filled, and the flush
  // covers the count cells of the text.
  int padCol = col + count, pad = width - count;
  if (clipRun(row, padCol, pad)) std::fill_n(&buf_[row * cols_ + padCol], pad, Cell{fill, attr});
  flushCells(row, col, std::max(width, count));
}

void Screen::putCells(int row, int col, const std::uint8_t* text, int count,
                      const std::uint8_t* attrs) {
  int first = col, n = count;
  if (!clipRun(row, first, n)) return;
  Cell* p = &buf_[row * cols_ + first];
  for (int i = 0; i < n; ++i) {
    std::uint8_t ch = text[first - col + i];
    p[i] = Cell{ch == 0 ? std::uint8_t(' ') : ch, attrs[first - col + i]};
  }
  flushCells(row, first, n);
}

void Screen::setCursor(int row, int col) {
  platform_.setCursor(row, col);
  platform_.setCursorVisible(true);
}

void Screen::hideCursor() { platform_.setCursorVisible(false); }

void Screen::setCursorShape(CursorShape shape) { platform_.setCursorShape(shape); }

std::vector<std::uint8_t> Screen::buildBox(int innerHeight, int innerWidth, std::string_view title,
                                           char titleAlign, std::string_view bottom,
                                           char bottomAlign, int lineCount,
                                           const std::string_view* lines, char linesAlign) const {
  // One blank row and two blank columns surround the frame. An inner size of 1 x 58 makes 5 x 66:
  // frame rows 1 and 3 with the text row 2 between, frame columns 2 and 63 with text from 4 to 61.
  const int h = innerHeight + 4, w = innerWidth + 8;
  std::vector<std::uint8_t> image;
  try {
    image.assign(static_cast<std::size_t>(w) * h, ' ');
  } catch (const std::bad_alloc&) {
    exitProgram(msg::NoMemoryInHeap);  // a window's memory, as openWindow's
  }
  auto at = [&](int r, int c) -> std::uint8_t& { return image[r * w + c]; };
  for (int c = 3; c <= w - 4; ++c) at(1, c) = at(h - 2, c) = kHorizontal;
  for (int r = 2; r <= h - 3; ++r) at(r, 2) = at(r, w - 3) = kVertical;
  at(1, 2) = kTopLeft;
  at(1, w - 3) = kTopRight;
  at(h - 2, 2) = kBottomLeft;
  at(h - 2, w - 3) = kBottomRight;
  // Title and bottom text go in after the frame, since they replace part of its horizontal lines.
  placeText(image, w, 1, title, titleAlign);
  placeText(image, w, h - 2, bottom, bottomAlign);
  for (int i = 0; i < lineCount && i + 2 < h; ++i) placeText(image, w, i + 2, lines[i], linesAlign);
  return image;
}

bool Screen::onScreen(int row, int col) const {
  return row >= 0 && row < rows_ && col >= 0 && col < cols_;
}

// The cells are saved as right shadow, bottom shadow, then the window itself, row by row.
// closeWindow walks the same order with one running index, so a change of order or extent here has
// to be made there too.
void Screen::openWindow(int innerHeight, int innerWidth, std::vector<std::uint8_t> image,
                        std::uint8_t attr, int rowOffset) {
  if (windowCount() >= kMaxWindows) return;
  Window w;
  w.height = innerHeight + 4;
  w.width = innerWidth + 8;
  w.col = centreCol(w.width);
  w.row = centreRow(w.height) + rowOffset;
  w.image = std::move(image);
  // All the window's memory is had before the screen is touched.
  try {
    // A short image is filled up with blanks, so the drawing loop can index every cell of the
    // window.
    w.image.resize(static_cast<std::size_t>(w.width) * w.height, ' ');
    // Covers all that is pushed below, so no push can run out of memory halfway: a 5 x 66 window
    // needs 10 + 64 + 330 = 404 cells and reserves 406.
    w.saved.reserve(static_cast<std::size_t>(w.width) * w.height + 2 * w.height + w.width);
    windows_.reserve(kMaxWindows);
  } catch (const std::bad_alloc&) {
    exitProgram(msg::NoMemoryInHeap);
  }
  // Cells off the screen are neither saved nor drawn; an empty cell stands
  // in for them in the save buffer so its layout stays the same.
  auto shade = [&](int r, int c) {
    if (!onScreen(r, c)) {
      w.saved.push_back(Cell{});
      return;
    }
    Cell& cell = buf_[r * cols_ + c];
    w.saved.push_back(cell);
    // An attribute of 0x1F becomes 0x07.
    cell.attr &= kShadowKeep;
    cell.ownColours = false;  // the shadow is drawn in the attribute's colours
  };
  // The shadow lies one row down and two columns to the right. The right band takes the bottom
  // corner as well and the bottom band stops short of it, so no cell is saved or dimmed twice.
  for (int i = 0; i < w.height; ++i) {
    shade(w.row + 1 + i, w.col + w.width);
    shade(w.row + 1 + i, w.col + w.width + 1);
  }
  for (int c = w.col + 2; c < w.col + w.width; ++c) shade(w.row + w.height, c);
  for (int r = 0; r < w.height; ++r) {
    for (int c = 0; c < w.width; ++c) {
      if (!onScreen(w.row + r, w.col + c)) {
        w.saved.push_back(Cell{});
        continue;
      }
      Cell& cell = buf_[(w.row + r) * cols_ + w.col + c];
      w.saved.push_back(cell);
      cell = Cell{w.image[r * w.width + c], attr};
    }
  }
  windows_.push_back(std::move(w));
  flushScreen();
}

// The blank margin around the frame counts as inside, the shadow as outside; the modal loop turns
// a left click outside into Esc.
bool Screen::insideTopWindow(int row, int col) const {
  if (windows_.empty()) return true;
  const Window& w = windows_.back();
  return row >= w.row && row < w.row + w.height && col >= w.col && col < w.col + w.width;
}

void Screen::closeWindow() {
  if (windows_.empty()) return;
  Window w = std::move(windows_.back());
  windows_.pop_back();
  std::size_t i = 0;
  auto unshade = [&](int r, int c) {
    // The index moves on for cells off the screen too, since openWindow saved an empty cell for
    // each of them.
    const Cell& saved = w.saved[i++];
    if (onScreen(r, c)) buf_[r * cols_ + c] = saved;
  };
  for (int k = 0; k < w.height; ++k) {
    unshade(w.row + 1 + k, w.col + w.width);
    unshade(w.row + 1 + k, w.col + w.width + 1);
  }
  for (int c = w.col + 2; c < w.col + w.width; ++c) unshade(w.row + w.height, c);
  for (int r = 0; r < w.height; ++r) {
    for (int c = 0; c < w.width; ++c, ++i) {
      if (onScreen(w.row + r, w.col + c)) buf_[(w.row + r) * cols_ + w.col + c] = w.saved[i];
    }
  }
  flushScreen();
}

}  // namespace bwx
