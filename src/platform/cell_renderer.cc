#include "platform/cell_renderer.h"

#include <algorithm>

namespace bwx {
namespace {

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

void appendSgr(std::string& out, std::uint8_t attr) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  out += "\x1b[0;";
  if (attr & 0x80) out += "5;";
  appendNumber(out, (fg < 8 ? 30 : 90) + ansiColour(fg & 7));
  out += ';';
  appendNumber(out, 40 + ansiColour(bg));
  out += 'm';
}

CellRenderer::CellRenderer(GlyphSet glyphs, CursorCodes cursorCodes)
    : glyphs_(glyphs), cursorCodes_(cursorCodes) {}

void CellRenderer::resize(int rows, int cols) {
  rows_ = std::clamp(rows, 0, kMaxRows);
  cols_ = std::clamp(cols, 0, kMaxCols);
  std::size_t n = static_cast<std::size_t>(rows_) * cols_;
  want_.assign(n, Cell{});
  shown_.assign(n, Cell{});
  known_.assign(n, false);
  rowDirty_.assign(rows_, true);
  needClear_ = true;
  posKnown_ = false;
}

void CellRenderer::invalidate() {
  std::fill(known_.begin(), known_.end(), false);
  std::fill(rowDirty_.begin(), rowDirty_.end(), true);
  needClear_ = true;
  posKnown_ = false;
  attrKnown_ = false;
  visibleKnown_ = false;
  shapeKnown_ = false;
}

void CellRenderer::write(int row, int col, const Cell* cells, int count) {
  if (row < 0 || row >= rows_) return;
  rowDirty_[row] = true;
  for (int i = 0; i < count; ++i) {
    int c = col + i;
    if (c < 0 || c >= cols_) continue;
    want_[static_cast<std::size_t>(row) * cols_ + c] = cells[i];
  }
}

void CellRenderer::setCursor(int row, int col) {
  wantRow_ = row;
  wantCol_ = col;
}

void CellRenderer::render(std::string& out) {
  if (needClear_) {
    // A resized terminal may have reflowed or scrolled what it showed.
    out += "\x1b[0m\x1b[2J";
    needClear_ = false;
    attrKnown_ = false;
    posKnown_ = false;
  }
  std::size_t before = out.size();
  bool hideWhileDrawing = visibleKnown_ && termVisible_;
  if (hideWhileDrawing) out += "\x1b[?25l";
  std::size_t cellsStart = out.size();
  renderCells(out);
  if (out.size() == cellsStart) {
    out.resize(before);  // nothing changed: no need to blink the cursor
  } else if (hideWhileDrawing) {
    termVisible_ = false;
  }
  renderCursor(out);
}

void CellRenderer::renderCells(std::string& out) {
  for (int r = 0; r < rows_; ++r) {
    if (!rowDirty_[r]) continue;
    rowDirty_[r] = false;
    for (int c = 0; c < cols_; ++c) {
      std::size_t i = static_cast<std::size_t>(r) * cols_ + c;
      const Cell& cell = want_[i];
      if (known_[i] && shown_[i] == cell) continue;
      if (!resendGap(out, r, c)) moveTo(out, r, c);
      if (!attrKnown_ || termAttr_ != cell.attr) {
        appendSgr(out, cell.attr);
        termAttr_ = cell.attr;
        attrKnown_ = true;
      }
      out += glyphBytes(cell.ch, glyphs_);
      shown_[i] = cell;
      known_[i] = true;
      termCol_ = c + 1;
      // After the last column the terminal holds a pending wrap; where the
      // next character goes then differs between terminals.
      if (termCol_ >= cols_) posKnown_ = false;
    }
  }
}

// A short run of unchanged cells between two changes on one row is cheaper
// to send again than to jump over: in a hex dump every third cell is such a
// blank, and "ESC [ C" costs three bytes where the blank costs one. Only
// cells the terminal shows in the current colour are sent again, so the
// screen does not change and no colour change is added.
bool CellRenderer::resendGap(std::string& out, int row, int col) {
  if (!posKnown_ || !attrKnown_ || termRow_ != row || col <= termCol_) return false;
  const int gap = col - termCol_;
  const std::size_t moveCost = gap == 1 ? 3 : gap < 10 ? 4 : 5;
  std::size_t bytes = 0;
  const std::size_t first = static_cast<std::size_t>(row) * cols_ + termCol_;
  for (int k = 0; k < gap; ++k) {
    const std::size_t i = first + k;
    if (!known_[i] || shown_[i].attr != termAttr_) return false;
    bytes += glyphBytes(shown_[i].ch, glyphs_).size();
    if (bytes > moveCost) return false;
  }
  for (int k = 0; k < gap; ++k) out += glyphBytes(shown_[first + k].ch, glyphs_);
  termCol_ = col;
  return true;
}

void CellRenderer::moveTo(std::string& out, int row, int col) {
  if (posKnown_ && termRow_ == row && termCol_ == col) return;
  if (posKnown_ && termRow_ == row && col > termCol_) {
    out += "\x1b[";
    if (col - termCol_ > 1) appendNumber(out, col - termCol_);
    out += 'C';
  } else {
    out += "\x1b[";
    if (row > 0 || col > 0) appendNumber(out, row + 1);
    if (col > 0) {
      out += ';';
      appendNumber(out, col + 1);
    }
    out += 'H';
  }
  termRow_ = row;
  termCol_ = col;
  posKnown_ = true;
}

void CellRenderer::renderCursor(std::string& out) {
  if (!shapeKnown_ || termShape_ != wantShape_) {
    bool block = wantShape_ == CursorShape::Block;
    if (cursorCodes_ == CursorCodes::LinuxConsole)
      out += block ? "\x1b[?6c" : "\x1b[?2c";
    else
      out += block ? "\x1b[2 q" : "\x1b[4 q";
    termShape_ = wantShape_;
    shapeKnown_ = true;
  }
  if (wantVisible_ && rows_ > 0 && cols_ > 0) {
    moveTo(out, std::clamp(wantRow_, 0, rows_ - 1), std::clamp(wantCol_, 0, cols_ - 1));
    if (!visibleKnown_ || !termVisible_) out += "\x1b[?25h";
    termVisible_ = true;
  } else if (!visibleKnown_ || termVisible_) {
    out += "\x1b[?25l";
    termVisible_ = false;
  }
  visibleKnown_ = true;
}

}  // namespace bwx
