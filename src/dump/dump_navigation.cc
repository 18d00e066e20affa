/*
 * Carries out the movement and layout keys of a dump by changing the cursor, the top line, the
 * horizontal window and the line width or shift. navigateDump wraps the context in a Nums and
 * hands it to the key's handler. The cursor's line and column in it come from the last
 * refreshGeometry, so a refresh belongs between two keys; it also brings the cursor back on screen
 * where a handler leaves the top alone.
 */
#include "dump/dump_navigation.h"

#include <algorithm>

namespace bwx {

namespace {

// The numbers of the last refresh that the keys move by. A pane of no rows
// (a zoomed neighbour's) moves by the keys as a pane of one row would.
struct Nums {
  // The references write straight to the context, while the const copies keep their values from
  // before the key: a handler that has moved the cursor still sees its old line and column.
  DumpState& state;
  DumpView& view;
  FileOffset& cursor;
  const FileOffset last, size;  // the file's last offset and its length
  const std::uint32_t width;    // bytes a line
  const std::uint32_t screenBytes, cursorColumn;
  const FileOffset cursorLine;  // where the cursor's line starts
  int rows, columns;
  explicit Nums(DumpContext& c)
      : state(c.state),
        view(c.view),
        cursor(c.file.cursor),
        last(c.file.lastOffset()),
        size(c.file.size()),
        width(c.state.lineWidth),
        screenBytes(std::max(c.state.screenBytes, c.state.lineWidth)),
        cursorColumn(c.state.cursorColumn),
        cursorLine(c.state.cursorLineStart),
        rows(c.rows),
        columns(c.columns) {}
  // An offset counted from the first line's start (before offset 0 when
  // the lines are shifted), so that offsets on screen compare in order.
  std::uint64_t at(FileOffset a) const { return biased(state, a); }
  FileOffset& top() { return state.topOffset; }
  // The horizontal window: its first byte column and how many it shows.
  std::uint32_t firstColumn() const { return static_cast<std::uint16_t>(view.firstColumn); }
  std::uint32_t visible() const { return static_cast<std::uint16_t>(view.visibleBytes); }
  void setFirstColumn(std::uint32_t h) { view.firstColumn = static_cast<std::int16_t>(h); }
};

void left(Nums& n) {
  if (n.cursor == 0) return;
  --n.cursor;
  if (n.at(n.top()) > n.at(n.cursor)) n.top() -= n.width;
}

void right(Nums& n) {
  if (n.cursor >= n.last) return;
  ++n.cursor;
  if (n.at(n.top()) + n.screenBytes <= n.at(n.cursor)) n.top() += n.width;
}

void up(Nums& n) {
  if (n.cursor < n.width) return;
  n.cursor -= n.width;
  if (n.at(n.top()) > n.at(n.cursor)) n.top() -= n.width;
}

void down(Nums& n) {
  // Widened so that the last line of a 4 GiB file does not wrap to the start.
  if (std::uint64_t{n.cursor} + n.width >= n.size) return;
  n.cursor += n.width;
  if (n.at(n.top()) + n.screenBytes <= n.at(n.cursor)) n.top() += n.width;
}

void home(Nums& n) {
  if (n.cursor == 0) {
    n.setFirstColumn(0);
    return;
  }
  n.cursor = beforeZero(n.state, n.cursorLine) ? 0 : n.cursorLine;
}

void end(Nums& n, int cellsPerByte) {
  if (n.cursor < n.last) {
    FileOffset e = n.cursorLine + n.width - 1;
    n.cursor = n.at(n.cursorLine) + n.width - 1 > n.at(n.last) ? n.last : e;
    return;
  }
  int h = n.columns / cellsPerByte - static_cast<int>(n.visible());
  n.setFirstColumn(h > 0 ? static_cast<std::uint32_t>(h) : 0);
}

void pageUp(Nums& n) {
  if (n.at(n.top()) >= n.screenBytes + n.state.lineShift) n.top() -= n.screenBytes;
  else n.top() = FileOffset{0} - n.state.lineShift;
  n.cursor = n.top() + n.cursorColumn;
  // On a first line shifted by 3, column 1 would be offset -2 and holds no byte; with 16-byte
  // lines the cursor goes to 14, the same column one row lower.
  if (beforeZero(n.state, n.cursor)) n.cursor += n.width;
}

void pageDown(Nums& n) {
  std::uint32_t rows = n.rows > 0 ? static_cast<std::uint32_t>(n.rows) : 0;
  if (n.at(n.top()) + 2 * n.screenBytes < n.at(n.last)) {
    n.top() += n.screenBytes;
    n.cursor = n.top() + (rows > 0 ? rows - 1 : 0) * n.width + n.cursorColumn;
  } else {
    FileOffset last = lineStart(n.state, n.size);
    n.top() = last - n.screenBytes + n.width;
    n.cursor = last + n.cursorColumn;
  }
  // Compared from the line start: near 4 GiB the biased cursor itself may wrap.
  if (n.at(n.cursor - n.cursorColumn) + n.cursorColumn > n.at(n.last)) n.cursor -= n.width;
}

// Takes two presses: the first moves the cursor and the search continuation to 0; the second, made
// at 0, removes the line shift.
void ctrlHome(Nums& n, FileOffset& hit) {
  if (n.cursor != 0) {
    hit = 0;
    n.cursor = 0;
    return;
  }
  n.state.lineShift = 0;
  n.top() = 0;
}

void ctrlEnd(Nums& n, FileOffset& hit) {
  if (n.cursor < n.last) {
    hit = n.last;
    n.cursor = n.last;
  } else {
    n.state.lineShift = 0;
  }
  // Computed after the shift may have been cleared, because lineStart depends on it; the last line
  // lands on the bottom row.
  n.top() = lineStart(n.state, n.last) - n.screenBytes + n.width;
}

void scrollUp(Nums& n) {
  bool topIsFirst = n.at(n.top()) < n.width;
  if (topIsFirst) return up(n);
  // The cursor keeps its offset while the lines move; only on the bottom row, which is about to
  // leave the screen, does it go along.
  bool cursorOnBottomRow = n.at(n.cursor) + n.width >= n.at(n.top()) + n.screenBytes;
  n.top() -= n.width;
  if (cursorOnBottomRow) n.cursor -= n.width;
}

void scrollDown(Nums& n) {
  bool cursorOnTopRow = n.at(n.top()) + n.width > n.at(n.cursor);
  // Scrolling alone needs a further line below the screen and a cursor that would not leave with
  // the top row.
  if (!cursorOnTopRow && n.at(n.top()) + n.screenBytes < n.at(n.size)) {
    n.top() += n.width;
  } else if (n.at(n.top()) + n.screenBytes + n.cursorColumn < n.at(n.size)) {
    n.top() += n.width;
    n.cursor += n.width;
  } else {
    down(n);
  }
}

DumpKeyResult windowLeft(Nums& n) {
  if (n.visible() >= n.width) return DumpKeyResult::Beep;
  n.setFirstColumn(n.firstColumn() > n.visible() ? n.firstColumn() - n.visible() : 0);
  FileOffset c = n.cursorLine + n.firstColumn();
  n.cursor = beforeZero(n.state, c) ? 0 : c;
  return DumpKeyResult::Done;
}

DumpKeyResult windowRight(Nums& n) {
  if (n.visible() >= n.width) return DumpKeyResult::Beep;
  // The last window is aligned to the line's end: with a width of 64 and 23 visible, first column
  // 23 gives 69, not below 64, so the window starts at 41 and shows 41 to 63.
  n.setFirstColumn(2 * n.visible() + n.firstColumn() < n.width ? n.firstColumn() + n.visible()
                                                               : n.width - n.visible());
  FileOffset c = n.cursorLine + n.firstColumn() + n.visible() - 1;
  n.cursor = n.at(n.cursorLine) + n.firstColumn() + n.visible() - 1 > n.at(n.last) ? n.last : c;
  return DumpKeyResult::Done;
}

DumpKeyResult byteLeft(Nums& n) {
  if (n.cursor == 0 || n.at(n.cursorLine) >= n.at(n.cursor)) return DumpKeyResult::Beep;
  if (n.firstColumn() == 0) {
    --n.cursor;
    return DumpKeyResult::Done;
  }
  n.setFirstColumn(n.firstColumn() - 1);
  if (n.cursorColumn >= n.firstColumn() + n.visible()) --n.cursor;
  return DumpKeyResult::Done;
}

DumpKeyResult byteRight(Nums& n) {
  if (n.cursor >= n.last || n.at(n.cursorLine) + n.width <= n.at(n.cursor) + 1)
    return DumpKeyResult::Beep;
  if (n.firstColumn() + n.visible() >= n.width) {
    ++n.cursor;
    return DumpKeyResult::Done;
  }
  n.setFirstColumn(n.firstColumn() + 1);
  if (n.at(n.cursorLine) + n.firstColumn() >= n.at(n.cursor)) ++n.cursor;
  return DumpKeyResult::Done;
}

void shiftLater(Nums& n) {
  // Shift and top change together so that the top stays a line's start: with 16-byte lines, shift
  // 0 becomes 15 and top 32 becomes 33, and 33 + 15 = 48 is a multiple of 16.
  n.state.lineShift = (n.state.lineShift - 1 + n.width) % n.width;
  n.top() += 1;
}

void shiftEarlier(Nums& n) {
  n.state.lineShift = (n.state.lineShift + 1) % n.width;
  n.top() -= 1;
}

void cursorToTop(Nums& n) {
  n.top() = n.cursor;
  // Makes a line start at the cursor: for cursor 100 and width 16 the shift is 16 - 4 = 12, and
  // 100 + 12 = 112 is a multiple of 16. The outer remainder turns a shift of 16 into 0.
  n.state.lineShift = static_cast<std::uint32_t>((n.width - n.cursor % n.width) % n.width);
}

}  // namespace

DumpKeyResult navigateDump(DumpContext& c, KeyCode key, FileOffset& hitOffset) {
  // Handlers divide by the width, so a zero one is turned away first.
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

// The steps wrap round: the widest line is followed by 1, and narrowerLine goes from 1 back to the
// widest.
std::uint32_t widerLine(std::uint32_t width) { return width + 1 > kMaxLineWidth ? 1 : width + 1; }

std::uint32_t narrowerLine(std::uint32_t width) { return width <= 1 ? kMaxLineWidth : width - 1; }

void setLineWidth(DumpContext& c, std::uint32_t width) {
  // Without this the next refreshGeometry would fit the width to the screen again.
  c.state.widthFollowsScreen = false;
  changeLineWidth(c, width);
}

void setLineShift(DumpContext& c, std::uint32_t shift) {
  c.state.lineShift = shift;
  // The first line now starts shift bytes before offset 0; a cursor farther down is brought back
  // on screen by the next refresh.
  c.state.topOffset = FileOffset{0} - shift;
}

void goTo(DumpContext& c, FileOffset offset, FileOffset& hitOffset) {
  hitOffset = offset;
  centreOn(c, offset);
  c.file.cursor = offset;
}

}  // namespace bwx
