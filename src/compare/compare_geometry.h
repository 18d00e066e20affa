#pragma once
// Where the compare view's two panes go on a screen of a given size: one
// above the other, or side by side once the screen is wide enough for two
// lines of 16 bytes in hex.

namespace bwx {

inline constexpr int kCompareBytesPerLine = 16;

struct ComparePaneGeometry {
  int titleRow = 1;   // the pane's title
  int firstRow = 2;   // its first line of bytes
  int rows = 1;       // how many lines of bytes
  int column = 0;     // its left edge
  int width = 80;     // its cells
  int hexColumn = 0;  // where the first byte's hex goes
  bool chars = true;  // the characters beside the hex
  // Where the characters beside the hex start (when shown).
  int charColumn() const { return hexColumn + kCompareBytesPerLine * 3 + 1; }
};

struct CompareGeometry {
  ComparePaneGeometry panes[2];
  bool sideBySide = false;
};

// The columns from which the panes go side by side: an offset, a blank and
// 16 bytes in hex each, a blank between them.
inline constexpr int kSideBySideColumns = 2 * (10 + 1 + kCompareBytesPerLine * 3) + 1;

// Row 0 holds the view's title and the last row the key bar.
CompareGeometry compareGeometry(int rows, int columns);

}  // namespace bwx
