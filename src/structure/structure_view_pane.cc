// Drawing the structure pane, and what the dump pane and the title line
// take from the structure view.

#include <algorithm>
#include <cstdio>

#include "config/help_window.h"
#include "config/settings.h"
#include "console/console.h"
#include "definitions/def_lines.h"
#include "definitions/def_pane.h"
#include "definitions/def_text.h"
#include "dump/dump_state.h"
#include "fileio/file_window.h"
#include "fileio/offset_text.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "structure/structure_context.h"
#include "structure/structure_layout.h"
#include "structure/structure_view.h"
#include "structure/structure_view_data.h"
#include "structure/structure_view_state.h"
#include "types/value_format.h"

namespace bwx {

RowGeometry structureGeometry(const StructureContext& p) {
  RowGeometry g;
  g.columns = p.console.screen.columns();
  g.offsetMode = p.structView.offsetMode;
  // The caption gives way on narrow screens: 80 columns allow at most 36, and 44 or fewer allow
  // none. The inner max keeps the upper bound from falling below 0, where clamp would be
  // undefined.
  g.captionWidth = std::clamp<int>(p.structView.captionWidth, 0, std::max(g.columns - 44, 0));
  // Only file offsets need a column sized to the file; the other modes keep the geometry's
  // default.
  if (g.offsetMode == OffsetMode::File) g.offsetDigits = offsetDigits(p.viewedFile.lastOffset());
  return g;
}

namespace {

RowSource rowSource(StructureContext& p) {
  return {p.defText, p.viewedFile.file, p.structure.base};
}

}  // namespace

RowLine structureRowLine(StructureContext& p, int r) {
  LayoutRow& row = p.structure.rows[r];
  // Shown scrolled as followCurrentElement would scroll it; the row's own
  // scroll position is left as it stands.
  const std::uint32_t firstShown = row.firstShown;
  // Building the line can move firstShown, hence the save and restore around it. r must be a valid
  // row index, as it is not checked here.
  RowLine line = layoutRowLine(structureGeometry(p), rowSource(p), row);
  row.firstShown = firstShown;
  return line;
}

namespace {

void drawSideFields(StructureContext& p, PaneState state) {
  const StructureLayout& s = p.structure;
  // Without a usable layout both fields show zeros, as the size and row number would describe rows
  // that are not drawn.
  const bool ok = s.layoutError == 0 && followsText(s, p.defText);
  char left[16], right[16];
  // "P" marks a structure pinned to the dump cursor.
  std::snprintf(left, sizeof left, p.structView.pinned ? "P%9lu " : "%10lu ",
                ok ? static_cast<unsigned long>(s.end - s.base) : 0ul);
  std::snprintf(right, sizeof right, "%5u/%-5u", ok ? p.structView.currentRow + 1u : 0u,
                ok ? static_cast<unsigned>(s.rowCount) : 0u);
  drawPaneSideFields(p.console.screen, p.layout.pane(ViewMode::StructureView), state, left, right);
}

// The first row the pane shows: the stored one, moved as little as it
// must to show the current row.
int shownTopRow(const StructureViewState& v, int height) {
  // With 10 lines and the top at 0, current row 12 moves the top to 12 - 10 + 1 = 3; current row 2
  // under a top of 5 moves it to 2. The height must be at least 1, since 0 would put the top one
  // past the current row, so callers raise it first.
  int top = std::min(v.topRow, v.currentRow);
  if (v.currentRow >= top + height) top = v.currentRow - height + 1;
  return std::max(top, 0);
}

int paneHeight(const StructureContext& p) {
  return std::max<int>(p.layout.pane(ViewMode::StructureView).height, 0);
}

}  // namespace

void StructureViewer::drawPane(PaneState state) const {
  // The method is const but structureRowLine takes a context it may change, so a copy is passed.
  // The stored top row is not updated here; followCurrentElement does that.
  StructureContext p = p_;
  const Pane& pane = p.layout.panes[index(ViewMode::StructureView)];
  Screen& screen = p.console.screen;
  const StructureViewState& v = p.structView;
  const int height = paneHeight(p);
  const int top = shownTopRow(v, std::max(height, 1));
  const ScreenAttribute text = pane.colour(PaneRole::Text);
  // A layout of an older text is not drawn until it is laid out again.
  const bool current = followsText(p.structure, p.defText);
  for (int i = 0; i < height; ++i) {
    const int screenRow = pane.top + 1 + i;
    const int r = top + i;
    // Lines without a row are filled with blanks so that nothing from an earlier, longer layout
    // stays on the screen.
    if (p.structure.layoutError != 0 || r >= p.structure.rowCount || !current) {
      screen.fillCells(screenRow, 0, screen.columns(), ' ', text);
      continue;
    }
    const RowLine line = structureRowLine(p, r);
    screen.putField(screenRow, 0, line.cells.data(), screen.columns(), text);
    if (r != v.currentRow) continue;
    // The highlight is cut at the right edge of the screen, and may come out as 0 or less when the
    // value starts beyond it.
    const int width = std::min(line.cursorWidth, screen.columns() - line.valueColumn);
    if (width > 0)
      screen.setAttr(screenRow, line.valueColumn, width, pane.colour(PaneRole::Cursor));
  }
  drawSideFields(p, state);
}

std::string_view StructureViewer::paneTitle() const {
  return p_.layout.pane(ViewMode::StructureView).title;
}

namespace {

// Puts the viewed file's cursor on the current element and marks its bytes
// for the dump pane.
void markCurrentElement(StructureContext& p) {
  const StructureLayout& s = p.structure;
  const StructureViewState& v = p.structView;
  const LayoutRow& row = s.rows[v.currentRow];
  const std::uint32_t size = dataType(row.type).size;
  ViewedFile& f = p.viewedFile;
  // The cursor comes from the stored localOffset and the mark from the row itself, so localOffset
  // must be brought up to date before this runs.
  f.cursor = s.base + v.localOffset;
  f.mark.start = row.offset;
  // A text row is marked whole. For other rows the mark is one element: offset 0x100 with size 4
  // and element 3 gives 0x10C, 4 bytes long. In a split field the current element counts parts of
  // one value, so the start stays put.
  if (row.flags & typeflag::characterDisplay) {
    f.mark.length = size * row.count;
  } else {
    if (!(row.flags & typeflag::splitField)) f.mark.start += size * row.currentElement;
    f.mark.length = size;
  }
}

// Also guards the use of a row's line number, which means something only while the layout follows
// the current definition text.
bool laidOut(const StructureContext& p) {
  return p.structure.layoutError == 0 && p.structure.rowCount > 0 &&
         followsText(p.structure, p.defText);
}

}  // namespace

void followCurrentElement(StructureContext& p) {
  StructureViewState& v = p.structView;
  v.topRow = static_cast<std::int16_t>(shownTopRow(v, std::max(paneHeight(p), 1)));
  const int defHeight = p.layout.pane(ViewMode::DefFile).height;
  const StructureLayout& s = p.structure;
  if (s.layoutError == 0 && s.rowCount > 0) {
    // Called for its effect on the row's firstShown; the line it returns is dropped.
    layoutRowLine(structureGeometry(p), rowSource(p), p.structure.rows[v.currentRow]);
    markCurrentElement(p);
  }
  // When the rows no longer fit the text, the definition editor stays on its own line and only
  // keeps it in view.
  if (laidOut(p)) selectDefLine(p.defText, defHeight, p.structure.rows[v.currentRow].line);
  else keepDefLineInView(p.defText, defHeight);
}

// Bit 0 is the lowest. A specification starting with '0' is read as single bits counted from the
// top, so part 2 of 8 bits is bit 5 and gives " 8/5".
std::string partInfo(std::string_view specification, std::uint32_t currentPart,
                     std::uint32_t bits) {
  char text[32];
  if (!specification.empty() && specification[0] == '0') {
    std::snprintf(text, sizeof text, "%2u/%u", bits, bits - 1 - currentPart);
    return text;
  }
  // Parts run from the most significant bits down.
  std::uint32_t high = bits - 1;
  // The widths of the parts before the current one are taken off the top. With 16 bits in parts of
  // 4, 4 and 8, part 1 has its high bit at 15 - 4 = 11 and its low bit at 11 + 1 - 4 = 8, giving
  // "16/ 8-11". A part past the end of the specification counts as one bit wide.
  for (std::uint32_t i = 0; i < currentPart && i < specification.size(); ++i)
    high -= static_cast<std::uint32_t>(splitWidth(specification[i]));
  const std::uint32_t width =
      currentPart < specification.size()
          ? static_cast<std::uint32_t>(splitWidth(specification[currentPart]))
          : 1;
  std::snprintf(text, sizeof text, "%2u/%2u-%-2u", bits, high + 1 - width, high);
  return text;
}

// A row 0x20 past the base with 2-byte elements and element 5 current gives 0x2A. A split field
// stays at its row's offset, the same rule markCurrentElement uses. There must be a current row,
// as none is checked for.
std::uint32_t currentLocalOffset(const StructureContext& p) {
  const StructureLayout& s = p.structure;
  const LayoutRow& row = s.rows[p.structView.currentRow];
  auto local = static_cast<std::uint32_t>(row.offset - s.base);
  if (!(row.flags & typeflag::splitField)) local += dataType(row.type).size * row.currentElement;
  return local;
}

// There are three outcomes: nothing after a layout error, the element number alone when there are
// no rows or they are out of date, and otherwise all the fields.
std::optional<StructureTitle> StructureViewer::titleFields() const {
  const StructureContext& p = p_;
  if (p.structure.layoutError != 0) return std::nullopt;
  StructureTitle t;
  t.element = p.structView.titleElement;
  if (!laidOut(p)) return t;
  const LayoutRow& row = p.structure.rows[p.structView.currentRow];
  t.localOffset = p.structView.localOffset;
  t.count = row.count;
  t.splitField = (row.flags & typeflag::splitField) != 0;
  if (t.splitField)
    t.partInfo =
        partInfo(splitSpecification(p.defText, row), t.element, dataType(row.type).size * 8u);
  return t;
}

void applyViewSettings(StructureViewState& v, const ViewSettings& settings) {
  // Clamped before the cast, so a number outside 0 to 2 in the settings cannot become an offset
  // mode that does not exist.
  v.offsetMode = static_cast<OffsetMode>(std::clamp<int>(settings.structureOffsets, 0, 2));
  // Only the upper end is cut here, to fit 16 bits; structureGeometry limits the width to the
  // screen and raises a negative one to 0.
  v.captionWidth = static_cast<std::int16_t>(std::min<int>(settings.captionWidth, 0x7FFF));
}

}  // namespace bwx
