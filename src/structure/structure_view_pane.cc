// Drawing the structure pane, and what the dump pane and the title line
// take from the structure view.

#include "structure/structure_view.h"

#include <algorithm>
#include <cstdio>

#include "core/program.h"
#include "fileio/offset_text.h"
#include "structure/data_types.h"
#include "definitions/def_lines.h"
#include "layout/redraw.h"
#include "structure/structure_view_data.h"

namespace bwx {

RowGeometry structureGeometry(const Program& p) {
  RowGeometry g;
  g.columns = p.console.screen.columns();
  g.offsetMode = p.structView.offsetMode;
  g.captionWidth = std::clamp<int>(p.structView.captionWidth, 0, std::max(g.columns - 44, 0));
  if (g.offsetMode == OffsetMode::File) g.offsetDigits = offsetDigits(p.viewedFile.lastOffset);
  return g;
}

RowLine structureRowLine(Program& p, int r) {
  return layoutRowLine(structureGeometry(p), {p.defText, p.viewedFile, p.structure.base},
                       p.structure.rows[r]);
}

namespace {

void drawSideFields(Program& p) {
  const StructureLayout& s = p.structure;
  const bool ok = s.layoutError == 0 && followsText(s, p.defText);
  char left[16], right[16];
  std::snprintf(left, sizeof left, "%10lu ", ok ? static_cast<unsigned long>(s.end - s.base) : 0ul);
  std::snprintf(right, sizeof right, "%5u/%-5u", ok ? p.structView.currentRow + 1u : 0u,
                ok ? static_cast<unsigned>(s.rowCount) : 0u);
  drawPaneSideFields(p, ViewMode::StructureView, left, right);
}

void keepCurrentRowVisible(StructureViewState& v, int height) {
  v.topRow = std::min(v.topRow, v.currentRow);
  if (v.currentRow >= v.topRow + height) v.topRow = static_cast<std::int16_t>(v.currentRow - height + 1);
  v.topRow = std::max<std::int16_t>(v.topRow, 0);
}

}  // namespace

void drawStructurePane(Program& p) {
  const Pane& pane = p.layout.panes[index(ViewMode::StructureView)];
  Screen& screen = p.console.screen;
  StructureViewState& v = p.structView;
  const int height = std::max<int>(pane.height, 0);
  keepCurrentRowVisible(v, std::max(height, 1));
  const ScreenAttribute text = pane.colour(PaneRole::Text);
  // A layout of an older text is not drawn until it is laid out again.
  const bool current = followsText(p.structure, p.defText);
  for (int i = 0; i < height; ++i) {
    const int screenRow = pane.top + 1 + i;
    const int r = v.topRow + i;
    if (p.structure.layoutError != 0 || r >= p.structure.rowCount || !current) {
      screen.fillCells(screenRow, 0, screen.columns(), ' ', text);
      continue;
    }
    const RowLine line = structureRowLine(p, r);
    screen.putField(screenRow, 0, line.cells.data(), screen.columns(), text);
    if (r != v.currentRow) continue;
    v.valueColumn = static_cast<std::int16_t>(line.valueColumn);
    const int width = std::min(line.cursorWidth, screen.columns() - line.valueColumn);
    if (width > 0) screen.setAttr(screenRow, line.valueColumn, width, pane.colour(PaneRole::Cursor));
  }
  drawSideFields(p);
}

void markCurrentElement(Program& p) {
  const StructureLayout& s = p.structure;
  if (p.currentMode != ViewMode::StructureView || s.layoutError != 0 || s.rowCount <= 0) return;
  const StructureViewState& v = p.structView;
  const LayoutRow& row = s.rows[v.currentRow];
  const std::uint32_t size = dataType(row.type).size;
  FileWindow& f = p.viewedFile;
  f.cursor = s.base + v.localOffset;
  f.markStart = row.offset;
  if (row.flags & typeflag::characterDisplay) {
    f.markLength = size * row.count;
  } else {
    if (!(row.flags & typeflag::splitField)) f.markStart += size * row.currentElement;
    f.markLength = size;
  }
}

std::string partInfo(std::string_view specification, std::uint32_t currentPart, std::uint32_t bits) {
  char text[32];
  if (!specification.empty() && specification[0] == '0') {
    std::snprintf(text, sizeof text, "%2u/%u", bits, bits - 1 - currentPart);
    return text;
  }
  // Parts run from the most significant bits down.
  std::uint32_t high = bits - 1;
  for (std::uint32_t i = 0; i < currentPart && i < specification.size(); ++i)
    high -= static_cast<std::uint32_t>(splitWidth(specification[i]));
  const std::uint32_t width =
      currentPart < specification.size() ? static_cast<std::uint32_t>(splitWidth(specification[currentPart])) : 1;
  std::snprintf(text, sizeof text, "%2u/%2u-%-2u", bits, high + 1 - width, high);
  return text;
}

std::uint32_t currentLocalOffset(const Program& p) {
  const StructureLayout& s = p.structure;
  const LayoutRow& row = s.rows[p.structView.currentRow];
  auto local = static_cast<std::uint32_t>(row.offset - s.base);
  if (!(row.flags & typeflag::splitField)) local += dataType(row.type).size * row.currentElement;
  return local;
}

namespace {

bool laidOut(const Program& p) {
  return p.structure.layoutError == 0 && p.structure.rowCount > 0 &&
         followsText(p.structure, p.defText);
}

StructureTitle titleOf(const Program& p) {
  StructureTitle t;
  if (!laidOut(p)) return t;
  const LayoutRow& row = p.structure.rows[p.structView.currentRow];
  t.localOffset = p.structView.localOffset;
  t.count = row.count;
  t.splitField = (row.flags & typeflag::splitField) != 0;
  if (t.splitField)
    t.partInfo = partInfo(splitSpecification(p.defText, row), p.titleElement, dataType(row.type).size * 8u);
  return t;
}

}  // namespace

void installStructureDrawers(Program& p) {
  StructureViewState& v = p.structView;
  v.offsetMode = static_cast<OffsetMode>(std::clamp<int>(p.settings.structureOffsets, 0, 2));
  v.captionWidth = static_cast<std::int16_t>(std::min<int>(p.settings.captionWidth, 0x7FFF));
  p.drawers.structurePane = drawStructurePane;
  p.drawers.markCurrentElement = markCurrentElement;
  p.drawers.currentRowLine = [](const Program& q) {
    return laidOut(q) ? static_cast<int>(q.structure.rows[q.structView.currentRow].line) : -1;
  };
  p.drawers.structureTitle = titleOf;
}

}  // namespace bwx
