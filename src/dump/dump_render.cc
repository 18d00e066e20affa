/*
 * Draws one dump pane, ASCII or hex, from the viewed file and the line geometry both dumps share.
 * A refresh bundles file, shared state, the mode's view and the pane size into a context,
 * recomputes the geometry, then draws the text rows and the title row from that same context.
 * Colours and position come from the mode's layout pane.
 */
#include "dump/dump_render.h"

#include <algorithm>

#include "config/help_window.h"
#include "console/console.h"
#include "console/key_bar.h"
#include "dump/dump_state.h"
#include "dump/dump_viewing.h"
#include "fileio/file_window.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"

namespace bwx {

namespace {

const Pane& paneOf(DumpViewing& p, ViewMode mode) { return p.layout.panes[index(mode)]; }

DumpColours coloursOf(const Pane& pane) {
  return {pane.colour(PaneRole::Text), pane.colour(PaneRole::Cursor), pane.colour(PaneRole::Block),
          pane.colour(PaneRole::Highlight)};
}

void drawRows(DumpViewing& p, ViewMode mode, DumpContext& c) {
  const Pane& pane = paneOf(p, mode);
  DumpColours colours = coloursOf(pane);
  Screen& screen = p.console.screen;
  // On a screen wider than kDumpRowCells the columns beyond that count are not written here.
  int width = std::min(screen.columns(), kDumpRowCells);
  DumpRow row;
  const std::uint64_t end = biased(c.state, c.file.size());
  for (int r = 0; r < c.rows; ++r) {
    // Widened to 64 bits before multiplying, so the comparison with end cannot wrap; with a
    // lineWidth of 16, row 2 starts 32 bytes past the top.
    const std::uint64_t line =
        biased(c.state, c.state.topOffset) + static_cast<std::uint64_t>(r) * c.state.lineWidth;
    // Rows below the end of the file stay blank, also where the line start
    // would wrap past 4 GiB to the start of the file.
    if (line >= end) blankDumpRow(colours, row, width);
    else
      formatDumpRow(c, c.state.topOffset + static_cast<FileOffset>(r) * c.state.lineWidth, colours,
                    row);
    // The title row occupies pane.top, so with a top of 5 the first text row lands on 6.
    screen.putCells(pane.top + 1 + r, 0, row.ch.data(), width, row.attr.data());
  }
}

void drawTitleRow(DumpViewing& p, ViewMode mode, DumpContext& c) {
  const Pane& pane = paneOf(p, mode);
  Screen& screen = p.console.screen;
  const PaneState state = mode == p.modes.currentMode ? PaneState::Active : PaneState::Inactive;
  drawPaneSideFields(screen, pane, state, leftSideField(c.view), rightSideField(c.state));
  int last = screen.columns() - 1;
  // Set after the side fields, so the triangles stay in the corner cells; only ch changes, and
  // each cell is flushed by itself.
  screen.cellPtr(pane.top, 0)->ch = leftTriangle(c.view);
  screen.cellPtr(pane.top, last)->ch = rightTriangle(c.state, c.view);
  screen.flushCells(pane.top, 0, 1);
  screen.flushCells(pane.top, last, 1);
}

}  // namespace

DumpView& dumpViewFor(DumpViewing& p, ViewMode mode) {
  // Every mode other than HexDump gets the ASCII view.
  return mode == ViewMode::HexDump ? p.hexView : p.asciiView;
}

DumpContext dumpContext(DumpViewing& p, ViewMode mode) {
  const Pane& pane = paneOf(p, mode);
  // A negative pane height becomes 0, and the row loop then draws nothing.
  return DumpContext{p.viewedFile, p.dump, dumpViewFor(p, mode), std::max<int>(0, pane.height),
                     p.console.screen.columns()};
}

void refreshDumpView(DumpViewing& p, ViewMode mode, LabelUpdate label) {
  DumpContext c = dumpContext(p, mode);
  refreshGeometry(c);
  drawRows(p, mode, c);
  drawTitleRow(p, mode, c);
  if (label == LabelUpdate::Rewrite) {
    KeyBarSet* bars = p.console.bars.viewSet(index(mode));
    // The trailing space keeps both labels six characters long.
    setKeyLabel(bars->ctrl, 1, c.view.showOffsets ? "OfsOff" : "OfsOn ", 1);
  }
}

}  // namespace bwx
