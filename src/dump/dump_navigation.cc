#include "dump/dump_navigation.h"

#include <algorithm>

namespace bwx {

namespace {

// Short names for the numbers of the last refresh. A pane of no rows (a
// zoomed neighbour's) moves by the keys as a pane of one row would.
struct Nums {
  DumpState& s;
  DumpView& v;
  ViewedFile& f;
  FileOffset& C;
  const FileOffset L, S;
  const std::uint32_t W, SB, CC;
  const FileOffset LS;
  int rows, columns;
  explicit Nums(DumpContext& c)
      : s(c.state),
        v(c.view),
        f(c.file),
        C(c.file.cursor),
        L(c.file.lastOffset()),
        S(c.file.size()),
        W(c.state.lineWidth),
        SB(std::max(c.state.screenBytes, c.state.lineWidth)),
        CC(c.state.cursorColumn),
        LS(c.state.cursorLineStart),
        rows(c.rows),
        columns(c.columns) {}
  std::uint64_t b(FileOffset a) const { return biased(s, a); }
  FileOffset& T() { return s.topOffset; }
  std::uint32_t H() const { return static_cast<std::uint16_t>(v.firstColumn); }
  std::uint32_t V() const { return static_cast<std::uint16_t>(v.visibleBytes); }
  void setH(std::uint32_t h) { v.firstColumn = static_cast<std::int16_t>(h); }
};

void left(Nums& n) {
  if (n.C == 0) return;
  --n.C;
  if (n.b(n.T()) > n.b(n.C)) n.T() -= n.W;
}

void right(Nums& n) {
  if (n.C >= n.L) return;
  ++n.C;
  if (n.b(n.T()) + n.SB <= n.b(n.C)) n.T() += n.W;
}

void up(Nums& n) {
  if (n.C < n.W) return;
  n.C -= n.W;
  if (n.b(n.T()) > n.b(n.C)) n.T() -= n.W;
}

void down(Nums& n) {
  // Widened so that the last line of a 4 GiB file does not wrap to the start.
  if (std::uint64_t{n.C} + n.W >= n.S) return;
  n.C += n.W;
  if (n.b(n.T()) + n.SB <= n.b(n.C)) n.T() += n.W;
}

void home(Nums& n) {
  if (n.C == 0) {
    n.setH(0);
    return;
  }
  n.C = beforeZero(n.s, n.LS) ? 0 : n.LS;
}

void end(Nums& n, int cellsPerByte) {
  if (n.C < n.L) {
    FileOffset e = n.LS + n.W - 1;
    n.C = n.b(n.LS) + n.W - 1 > n.b(n.L) ? n.L : e;
    return;
  }
  int h = n.columns / cellsPerByte - static_cast<int>(n.V());
  n.setH(h > 0 ? static_cast<std::uint32_t>(h) : 0);
}

void pageUp(Nums& n) {
  if (n.b(n.T()) >= n.SB + n.s.lineShift) n.T() -= n.SB;
  else n.T() = FileOffset{0} - n.s.lineShift;
  n.C = n.T() + n.CC;
  if (beforeZero(n.s, n.C)) n.C += n.W;
}

void pageDown(Nums& n) {
  std::uint32_t rows = n.rows > 0 ? static_cast<std::uint32_t>(n.rows) : 0;
  if (n.b(n.T()) + 2 * n.SB < n.b(n.L)) {
    n.T() += n.SB;
    n.C = n.T() + (rows > 0 ? rows - 1 : 0) * n.W + n.CC;
  } else {
    FileOffset last = lineStart(n.s, n.S);
    n.T() = last - n.SB + n.W;
    n.C = last + n.CC;
  }
  // Compared from the line start: near 4 GiB the biased cursor itself may wrap.
  if (n.b(n.C - n.CC) + n.CC > n.b(n.L)) n.C -= n.W;
}

void ctrlHome(Nums& n, FileOffset& hit) {
  if (n.C != 0) {
    hit = 0;
    n.C = 0;
    return;
  }
  n.s.lineShift = 0;
  n.T() = 0;
}

void ctrlEnd(Nums& n, FileOffset& hit) {
  if (n.C < n.L) {
    hit = n.L;
    n.C = n.L;
  } else {
    n.s.lineShift = 0;
  }
  n.T() = lineStart(n.s, n.L) - n.SB + n.W;
}

void scrollUp(Nums& n) {
  bool topIsFirst = n.b(n.T()) < n.W;
  if (topIsFirst) return up(n);
  bool cursorOnBottomRow = n.b(n.C) + n.W >= n.b(n.T()) + n.SB;
  n.T() -= n.W;
  if (cursorOnBottomRow) n.C -= n.W;
}

void scrollDown(Nums& n) {
  bool cursorOnTopRow = n.b(n.T()) + n.W > n.b(n.C);
  if (!cursorOnTopRow && n.b(n.T()) + n.SB < n.b(n.S)) {
    n.T() += n.W;
  } else if (n.b(n.T()) + n.SB + n.CC < n.b(n.S)) {
    n.T() += n.W;
    n.C += n.W;
  } else {
    down(n);
  }
}

DumpKeyResult windowLeft(Nums& n) {
  if (n.V() >= n.W) return DumpKeyResult::Beep;
  n.setH(n.H() > n.V() ? n.H() - n.V() : 0);
  FileOffset c = n.LS + n.H();
  n.C = beforeZero(n.s, c) ? 0 : c;
  return DumpKeyResult::Done;
}

DumpKeyResult windowRight(Nums& n) {
  if (n.V() >= n.W) return DumpKeyResult::Beep;
  n.setH(2 * n.V() + n.H() < n.W ? n.H() + n.V() : n.W - n.V());
  FileOffset c = n.LS + n.H() + n.V() - 1;
  n.C = n.b(n.LS) + n.H() + n.V() - 1 > n.b(n.L) ? n.L : c;
  return DumpKeyResult::Done;
}

DumpKeyResult byteLeft(Nums& n) {
  if (n.C == 0 || n.b(n.LS) >= n.b(n.C)) return DumpKeyResult::Beep;
  if (n.H() == 0) {
    --n.C;
    return DumpKeyResult::Done;
  }
  n.setH(n.H() - 1);
  if (n.CC >= n.H() + n.V()) --n.C;
  return DumpKeyResult::Done;
}

DumpKeyResult byteRight(Nums& n) {
  if (n.C >= n.L || n.b(n.LS) + n.W <= n.b(n.C) + 1) return DumpKeyResult::Beep;
  if (n.H() + n.V() >= n.W) {
    ++n.C;
    return DumpKeyResult::Done;
  }
  n.setH(n.H() + 1);
  if (n.b(n.LS) + n.H() >= n.b(n.C)) ++n.C;
  return DumpKeyResult::Done;
}

void shiftLater(Nums& n) {
  n.s.lineShift = (n.s.lineShift - 1 + n.W) % n.W;
  n.T() += 1;
}

void shiftEarlier(Nums& n) {
  n.s.lineShift = (n.s.lineShift + 1) % n.W;
  n.T() -= 1;
}

void cursorToTop(Nums& n) {
  n.T() = n.C;
  n.s.lineShift = static_cast<std::uint32_t>((n.W - n.C % n.W) % n.W);
}

}  // namespace

DumpKeyResult navigateDump(DumpContext& c, KeyCode key, FileOffset& hitOffset) {
  if (c.state.lineWidth == 0) return DumpKeyResult::NotMine;
  Nums n(c);
  switch (key) {
    case key::LEFT: left(n); break;
    case key::RIGHT: right(n); break;
    case key::UP: up(n); break;
    case key::DOWN: down(n); break;
    case key::HOME: home(n); break;
    case key::END: end(n, c.view.cellsPerByte > 0 ? c.view.cellsPerByte : 1); break;
    case key::PGUP: pageUp(n); break;
    case key::PGDOWN: pageDown(n); break;
    case key::CTRLHOME: ctrlHome(n, hitOffset); break;
    case key::CTRLEND: ctrlEnd(n, hitOffset); break;
    case key::CTRLPGUP: scrollUp(n); break;
    case key::CTRLPGDOWN: scrollDown(n); break;
    case key::CTRLLEFT: return byteLeft(n);
    case key::CTRLRIGHT: return byteRight(n);
    case '(': return windowLeft(n);
    case ')': return windowRight(n);
    case '<':
    case ',': shiftLater(n); break;
    case '>':
    case '.': shiftEarlier(n); break;
    case '+': setLineWidth(c, widerLine(c.state.lineWidth)); break;
    case '-': setLineWidth(c, narrowerLine(c.state.lineWidth)); break;
    case key::F6: cursorToTop(n); break;
    case key::CTRLF1: c.view.showOffsets = !c.view.showOffsets; break;
    default: return DumpKeyResult::NotMine;
  }
  return DumpKeyResult::Done;
}

std::uint32_t widerLine(std::uint32_t width) { return width + 1 > kMaxLineWidth ? 1 : width + 1; }

std::uint32_t narrowerLine(std::uint32_t width) { return width <= 1 ? kMaxLineWidth : width - 1; }

void setLineWidth(DumpContext& c, std::uint32_t width) {
  DumpState& s = c.state;
  FileOffset row = (c.file.cursor - s.topOffset) / s.lineWidth;
  s.lineWidth = width;
  if (s.lineShift >= width) s.lineShift = 0;
  FileOffset ls = lineStart(s, c.file.cursor);
  s.topOffset = ls > row * width ? ls - row * width : FileOffset{0} - s.lineShift;
  c.view.firstColumn = 0;
}

void setLineShift(DumpContext& c, std::uint32_t shift) {
  c.state.lineShift = shift;
  c.state.topOffset = FileOffset{0} - shift;
}

void goTo(DumpContext& c, FileOffset offset, FileOffset& hitOffset) {
  hitOffset = offset;
  centreOn(c, offset);
  c.file.cursor = offset;
}

}  // namespace bwx
