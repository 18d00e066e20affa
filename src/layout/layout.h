#pragma once
// Layout: the five Pane records, the split of the three screen areas
// (top: the dumps, middle: the definition file, bottom: structure or
// errors), the split commands and zoom.

#include <array>
#include <cstdint>
#include <optional>

#include "base/key_codes.h"
#include "layout/pane.h"

namespace bwx {

class Console;

using SplitHeights = std::array<std::int16_t, 3>;

inline constexpr std::uint16_t kNoZoom = 9;
inline constexpr SplitHeights kDefaultSplit{9, 5, 6};

// The pane geometry of a run; built with the panes' start values.
struct Layout {
  Layout();
  std::array<Pane, kViewCount> panes;
  std::uint16_t zoom = kNoZoom;  // kNoZoom, or the zoomed ViewMode
  std::uint16_t savedTop = 0;
  std::int16_t savedHeight = 0;
  SplitHeights configuredHeights{-1, -1, -1};  // initialisation file; -1 automatic

  Pane& pane(ViewMode m) { return panes[index(m)]; }
  const Pane& pane(ViewMode m) const { return panes[index(m)]; }
  bool zoomed() const { return zoom != kNoZoom; }
  ViewMode zoomedMode() const { return static_cast<ViewMode>(zoom); }
};

// The area (0 top, 1 middle, 2 bottom) whose rows the pane of m uses.
int paneArea(const Layout& layout, ViewMode m);
// Copies top and height of areas 0 and 2 into the hex dump and errors panes.
void syncSharedPanes(Layout& layout);

// The configured heights made whole (one unset height takes the rest of
// 20; none set gives the defaults), or nullopt for an invalid split.
std::optional<SplitHeights> checkSplit(const SplitHeights& configured);
// Heights that add up to 20, scaled to a screen of the given rows.
SplitHeights scaleSplit(const SplitHeights& heights, int rows);
// Sets the three areas' heights and stacks them from row 1 down.
void placeAreas(Layout& layout, const SplitHeights& heights);

// Start-up: key ruler, hidden cursor, the configured split checked (message 7
// and the defaults when invalid), scaled and placed.
void initLayout(Layout& layout, Console& console);
// After the screen changed its row count: the configured split scaled to
// the new rows again (silently using the defaults when invalid), a zoomed
// pane kept zoomed.
void relayout(Layout& layout, int screenRows);

// ALTF5..ALTF8 move the boundaries around mode's area, ALTF9 zooms and
// unzooms; a move that cannot be made, or any move while zoomed, beeps.
void layoutCommand(Layout& layout, Console& console, ViewMode mode, KeyCode key);
// After a view switch: a zoom, once on, moves to the new view's pane.
void followZoom(Layout& layout, int screenRows, ViewMode mode);

}  // namespace bwx
