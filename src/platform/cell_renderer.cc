#include "platform/cell_renderer.h"

#include <algorithm>

namespace bwx {
namespace {

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

constexpr std::uint64_t kUnknownRow = ~std::uint64_t{0};

std::uint64_t rowHash(const Cell* cells, int count) {
  std::uint64_t h = 1469598103934665603ull;
  for (int c = 0; c < count; ++c) {
    h = (h ^ cells[c].ch) * 1099511628211ull;
    h = (h ^ cells[c].attr) * 1099511628211ull;
    h = (h ^ cells[c].glyph) * 1099511628211ull;
    if (cells[c].ownColours) {
      const Rgb24 f = cells[c].fg, b = cells[c].bg;
      h = (h ^ (std::uint64_t{f.r} << 16 | f.g << 8 | f.b)) * 1099511628211ull;
      h = (h ^ (std::uint64_t{b.r} << 16 | b.g << 8 | b.b)) * 1099511628211ull;
    }
  }
  return h == kUnknownRow ? h - 1 : h;
}

// A scroll saves only where it spares more rows than its own few bytes
// cost (a scroll region, a move and a reset: about 20 bytes).
constexpr int kMinScrollGain = 2;
// Fewer rows to send than this are sent without looking for a move.
constexpr int kMinScrollRows = 4;
// The farthest move looked for: a pane scrolled by lines (the wheel, the
// scroll keys) moves by a few; a page moves farther than a pane holds.
constexpr int kFarthestScroll = 64;

// A row counts as moved when at most this many of its cells changed on the
// way (a cursor or a highlight that moved with it); the cell diff mends them.
int nearCells(int cols) { return std::max(4, cols / 16); }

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

namespace {

void appendColours(std::string& out, Rgb24 fg, Rgb24 bg, ColourDepth depth) {
  auto colour = [&](const char* which, Rgb24 c) {
    out += which;
    if (depth == ColourDepth::Palette256) {
      out += "5;";
      appendNumber(out, nearestFixedColour(c));
    } else {
      out += "2;";
      appendNumber(out, c.r);
      out += ';';
      appendNumber(out, c.g);
      out += ';';
      appendNumber(out, c.b);
    }
  };
  colour("38;", fg);
  colour(";48;", bg);
  out += 'm';
}

}  // namespace

std::string sgrFor(std::uint8_t attr, ColourDepth depth) {
  std::string out;
  if (depth == ColourDepth::Indexed16) {
    appendSgr(out, attr);
    return out;
  }
  const ColourPair p = readablePair(attr, depth);
  out += "\x1b[0;";
  if (attr & 0x80) out += "5;";
  appendColours(out, p.fg, p.bg, depth);
  return out;
}

std::string_view cellGlyphBytes(const Cell& cell, GlyphSet set, char (&buf)[3]) {
  const char16_t g = cell.glyph;
  // Only printable characters of the basic plane, none of its surrogates.
  if (set != GlyphSet::Utf8 || g < 0xA0 || (g >= 0xD800 && g <= 0xDFFF))
    return glyphBytes(cell.ch, set);
  if (g < 0x800) {
    buf[0] = static_cast<char>(0xC0 | g >> 6);
    buf[1] = static_cast<char>(0x80 | (g & 0x3F));
    return {buf, 2};
  }
  buf[0] = static_cast<char>(0xE0 | g >> 12);
  buf[1] = static_cast<char>(0x80 | ((g >> 6) & 0x3F));
  buf[2] = static_cast<char>(0x80 | (g & 0x3F));
  return {buf, 3};
}

CellRenderer::CellRenderer(GlyphSet glyphs, CursorCodes cursorCodes)
    : glyphs_(glyphs), cursorCodes_(cursorCodes) {
  fillSgr();
}

CellRenderer::Pen CellRenderer::penOf(const Cell& cell) const {
  // A cell's own colours at a depth that has them, its attribute else.
  if (cell.ownColours && depth_ != ColourDepth::Indexed16) return {0, true, cell.fg, cell.bg};
  return {cell.attr, false, {}, {}};
}

void CellRenderer::fillSgr() {
  for (int a = 0; a < 256; ++a)
    sgr_[static_cast<std::size_t>(a)] = sgrFor(static_cast<std::uint8_t>(a), depth_);
}

void CellRenderer::setColourDepth(ColourDepth depth) {
  if (depth == depth_) return;
  depth_ = depth;
  fillSgr();
  attrKnown_ = false;
  invalidate();
}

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

// What the terminal shows may be what is wanted a few rows higher or lower
// (a pane scrolled by a line): then the rows are moved there inside a
// scroll region, as a terminal does it in a few bytes, and only the rows
// that come in are sent. The region spans whole rows, so this serves panes
// of the full width; the cell diff below handles everything else.
void CellRenderer::scrollShownRows(std::string& out) {
  bool any = false;
  for (int r = 0; r < rows_ && !any; ++r) any = rowDirty_[r];
  if (!any || rows_ < 2 || cols_ < 1) return;
  wantHash_.resize(rows_);
  shownHash_.resize(rows_);
  rowNeeded_.resize(rows_);
  // Two moves at most: two panes scrolled by one key.
  for (int pass = 0; pass < 2; ++pass) {
    int needed = 0;
    for (int r = 0; r < rows_; ++r) {
      const std::size_t at = static_cast<std::size_t>(r) * cols_;
      bool same = true;
      for (int c = 0; c < cols_ && same; ++c)
        same = known_[at + c] && shown_[at + c] == want_[at + c];
      rowNeeded_[r] = !same;
      needed += same ? 0 : 1;
    }
    // A move pays for itself only where many rows changed (a click or a
    // cursor step changes two or three): the search is spared elsewhere.
    if (needed < kMinScrollRows) return;
    for (int r = 0; r < rows_; ++r) {
      const std::size_t at = static_cast<std::size_t>(r) * cols_;
      wantHash_[r] = rowHash(&want_[at], cols_);
      bool known = true;
      for (int c = 0; c < cols_ && known; ++c) known = known_[at + c];
      shownHash_[r] = known ? rowHash(&shown_[at], cols_) : kUnknownRow;
    }
    const Scroll s = findScroll();
    if (s.gain < kMinScrollGain) return;
    applyScroll(out, s);
  }
}

CellRenderer::Scroll CellRenderer::findScroll() const {
  Scroll best;
  // Farther moves are rare (a page moves by more than the pane holds) and
  // each shift tried costs a look at every row.
  const int farthest = std::clamp(rows_ / 4, 1, kFarthestScroll);
  for (int by = -farthest; by <= farthest; ++by) {
    if (by == 0) continue;
    int first = -1, gain = 0;
    // Runs of wanted rows r shown now at r + by, up to the last possible.
    for (int r = std::max(0, -by); r <= std::min(rows_, rows_ - by); ++r) {
      const bool match = r < std::min(rows_, rows_ - by) && rowsMatch(r, r + by);
      if (match) {
        if (first < 0) first = r, gain = 0;
        gain += rowNeeded_[r] ? 1 : 0;
        continue;
      }
      if (first < 0) continue;
      // The rows the move leaves blank must be sent again even where they
      // were right before.
      const int last = r - 1;
      const int k = by > 0 ? by : -by;
      const int blankFrom = by > 0 ? last + 1 : first - k;
      int net = gain;
      for (int b = blankFrom; b < blankFrom + k; ++b) net -= rowNeeded_[b] ? 0 : 1;
      if (net > best.gain) best = Scroll{first, last, by, net};
      first = -1;
    }
  }
  return best;
}

bool CellRenderer::rowsMatch(int wantRow, int shownRow) const {
  if (shownHash_[shownRow] == kUnknownRow) return false;
  // Equal hashes: the same row. A collision would cost bytes, never a
  // wrong screen: the cell diff after the move mends every row.
  if (shownHash_[shownRow] == wantHash_[wantRow]) return true;
  const std::size_t w = static_cast<std::size_t>(wantRow) * cols_;
  const std::size_t s = static_cast<std::size_t>(shownRow) * cols_;
  int differ = 0;
  const int allowed = nearCells(cols_);
  for (int c = 0; c < cols_; ++c)
    if (!(shown_[s + c] == want_[w + c]) && ++differ > allowed) return false;
  return true;
}

void CellRenderer::applyScroll(std::string& out, const Scroll& s) {
  const int k = s.by > 0 ? s.by : -s.by;
  const int top = s.by > 0 ? s.first : s.first - k;
  const int bottom = s.by > 0 ? s.last + k : s.last;
  // DECSTBM, then IND at the region's bottom (up) or RI at its top (down)
  // once per row, then the whole screen as the region again. Setting the
  // region moves the cursor home.
  out += "\x1b[";
  appendNumber(out, top + 1);
  out += ';';
  appendNumber(out, bottom + 1);
  out += 'r';
  posKnown_ = false;
  moveTo(out, s.by > 0 ? bottom : top, 0);
  for (int i = 0; i < k; ++i)
    out += s.by > 0 ? "\x1b"
                      "D"
                    : "\x1b"
                      "M";
  out += "\x1b[r";
  posKnown_ = false;

  const auto copyRow = [this](int to, int from) {
    const std::size_t t = static_cast<std::size_t>(to) * cols_,
                      f = static_cast<std::size_t>(from) * cols_;
    for (int c = 0; c < cols_; ++c) {
      shown_[t + c] = shown_[f + c];
      known_[t + c] = known_[f + c];
    }
  };
  const auto forgetRow = [this](int r) {
    const std::size_t t = static_cast<std::size_t>(r) * cols_;
    for (int c = 0; c < cols_; ++c) known_[t + c] = false;
  };
  if (s.by > 0) {
    for (int r = top; r + k <= bottom; ++r) copyRow(r, r + k);
    for (int r = bottom - k + 1; r <= bottom; ++r) forgetRow(r);
  } else {
    for (int r = bottom; r - k >= top; --r) copyRow(r, r - k);
    for (int r = top; r < top + k; ++r) forgetRow(r);
  }
  for (int r = top; r <= bottom; ++r) rowDirty_[r] = true;
}

void CellRenderer::renderCells(std::string& out) {
  scrollShownRows(out);
  for (int r = 0; r < rows_; ++r) {
    if (!rowDirty_[r]) continue;
    rowDirty_[r] = false;
    for (int c = 0; c < cols_; ++c) {
      std::size_t i = static_cast<std::size_t>(r) * cols_ + c;
      const Cell& cell = want_[i];
      if (known_[i] && shown_[i] == cell) continue;
      if (!resendGap(out, r, c)) moveTo(out, r, c);
      const Pen pen = penOf(cell);
      if (!attrKnown_ || !(termPen_ == pen)) {
        if (pen.own) {
          out += "\x1b[0;";
          appendColours(out, pen.fg, pen.bg, depth_);
        } else {
          out += sgr_[pen.attr];
        }
        termPen_ = pen;
        attrKnown_ = true;
      }
      char buf[3];
      out += cellGlyphBytes(cell, glyphs_, buf);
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
    char buf[3];
    if (!known_[i] || !(penOf(shown_[i]) == termPen_)) return false;
    bytes += cellGlyphBytes(shown_[i], glyphs_, buf).size();
    if (bytes > moveCost) return false;
  }
  for (int k = 0; k < gap; ++k) {
    char buf[3];
    out += cellGlyphBytes(shown_[first + k], glyphs_, buf);
  }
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
    if (cursorCodes_ == CursorCodes::LinuxConsole) out += block ? "\x1b[?6c" : "\x1b[?2c";
    else out += block ? "\x1b[2 q" : "\x1b[4 q";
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
