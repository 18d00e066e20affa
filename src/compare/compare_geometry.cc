/*
 * Splits the screen into two panes with equal line counts, side by side from kSideBySideColumns on
 * and stacked below that.
 */
#include "compare/compare_geometry.h"

#include <algorithm>

namespace bwx {

CompareGeometry compareGeometry(int rows, int columns) {
  CompareGeometry g;
  if (columns >= kSideBySideColumns) {
    g.sideBySide = true;
    const int width = (columns - 1) / 2;
    for (int side = 0; side < 2; ++side) {
      ComparePaneGeometry& p = g.panes[side];
      p.titleRow = 1;
      p.firstRow = 2;
      p.rows = std::max(1, rows - 3);
      p.column = side * (width + 1);
      // The second pane takes the odd column: 120 columns give widths 59 and 60.
      p.width = side == 0 ? width : columns - p.column;
      p.hexColumn = p.column + 11;
      // The characters join the hex where a half has room for them.
      p.chars = p.charColumn() + kCompareBytesPerLine <= p.column + p.width;
    }
    return g;
  }
  // Four rows go to the view's title, two pane titles and the key bar; 25 rows leave 10 lines
  // each.
  const int paneRows = std::max(1, (rows - 4) / 2);
  for (int side = 0; side < 2; ++side) {
    ComparePaneGeometry& p = g.panes[side];
    p.titleRow = 1 + side * (paneRows + 1);
    p.firstRow = p.titleRow + 1;
    p.rows = paneRows;
    p.column = 0;
    p.width = columns;
    p.hexColumn = 12;
    p.chars = true;
  }
  return g;
}

}  // namespace bwx
