/*
 * Divides the rows between the title line and the key bar into three stacked areas, and moves,
 * zooms and rescales them. Configured heights are checked, scaled to the screen and placed; later
 * commands change the pane that owns an area, after which syncSharedPanes copies its place to the
 * pane sharing it. Zooming overwrites the owner's place and keeps the former one in a single saved
 * pair, so one zoom must be undone, or the areas placed afresh, before the next.
 */
#include "layout/layout.h"

#include "console/console.h"
#include "console/dialogs.h"
#include "layout/view_switch.h"

namespace bwx {
namespace {

// The rows must stay in ViewMode order, because the constructor picks them by mode number.
constexpr std::array<PaneColours, kViewCount> kPaneColours = {{
    {0x17, 0x1F, 0x1B, 0x4E, 0x5F, 0x78, 0x4E},  // AsciiDump
    {0x07, 0x0F, 0x07, 0x70, 0x5E, 0x71, 0x0E},  // DefFile
    {0x2F, 0x2E, 0x20, 0x0F, 0x5E, 0x21, 0x4E},  // StructureView
    {0x17, 0x1F, 0x1B, 0x4E, 0x5F, 0x78, 0x4E},  // HexDump
    {0x47, 0x4F, 0x47, 0x74, 0x5E, 0x75, 0x4E},  // ErrorsView
}};

int sum(const SplitHeights& h) { return h[0] + h[1] + h[2]; }

// The zoomed pane covers every row between the title line and the key bar.
void zoomArea(Layout& layout, int screenRows, int area) {
  // Top and height are saved before being overwritten. Height leaves out the title line, the
  // pane's own title row and the key bar: on 25 rows it is 22, so the text fills rows 2 to 23.
  Pane& p = layout.panes[area];
  layout.savedTop = p.top;
  layout.savedHeight = p.height;
  p.top = 1;
  p.height = static_cast<std::int16_t>(screenRows - 3);
}

void unzoomArea(Layout& layout, int area) {
  layout.panes[area].top = layout.savedTop;
  layout.panes[area].height = layout.savedHeight;
}

void setZoomKeys(KeyBars& bars, bool zoomed) {
  // ALTF5 to ALTF8 lose their flag during a zoom because layoutCommand refuses them then.
  for (int k = 5; k <= 8; ++k) setAltKeyFlag(bars, k, zoomed ? 0 : 1);
  setAltKey(bars, 9, zoomed ? "UnZoom" : "Zoom  ", 1);
}

void toggleZoom(Layout& layout, Console& console, ViewMode mode) {
  if (!layout.zoomed()) {
    layout.zoom = static_cast<std::uint16_t>(mode);
    zoomArea(layout, console.screen.rows(), paneArea(layout, mode));
  } else {
    // The area comes from the zoomed mode, not from the caller's, and must be looked up before
    // zoom is reset.
    unzoomArea(layout, paneArea(layout, layout.zoomedMode()));
    layout.zoom = kNoZoom;
  }
  setZoomKeys(console.bars, layout.zoomed());
}

// Moves the boundary between areas upper and upper + 1 by delta rows
// (negative: up). False when it would leave a negative height.
bool moveBoundary(Layout& layout, int upper, int delta) {
  // The top area has no boundary above it and the bottom area none below; the caller beeps for
  // these.
  if (upper < 0 || upper + 1 > 2) return false;
  Pane& above = layout.panes[upper];
  Pane& below = layout.panes[upper + 1];
  // Testing for zero is enough because callers move by one row. Moving up by one turns heights 8
  // and 7 with tops 1 and 10 into 7 and 8 with tops 1 and 9; the lower edge stays put.
  if ((delta < 0 ? above.height : below.height) == 0) return false;
  above.height = static_cast<std::int16_t>(above.height + delta);
  below.height = static_cast<std::int16_t>(below.height - delta);
  below.top = static_cast<std::uint16_t>(below.top + delta);
  return true;
}

}  // namespace

Layout::Layout() {
  for (int m = 0; m < kViewCount; ++m) {
    panes[m].keyMap = &viewKeyMap(static_cast<ViewMode>(m));
    panes[m].colours = kPaneColours[m];
  }
  pane(ViewMode::AsciiDump).top = 1;
  pane(ViewMode::HexDump).area = index(ViewMode::AsciiDump);
  pane(ViewMode::ErrorsView).area = index(ViewMode::StructureView);
  pane(ViewMode::ErrorsView).title = "**Errors**";
}

int paneArea(const Layout& layout, ViewMode m) {
  std::uint16_t area = layout.pane(m).area;
  return area == kOwnArea ? index(m) : area;
}

// Needed after every change of place, since the zoom, move and placement steps write to the area's
// owner alone.
void syncSharedPanes(Layout& layout) {
  for (ViewMode shared : {ViewMode::HexDump, ViewMode::ErrorsView}) {
    Pane& p = layout.pane(shared);
    p.top = layout.panes[p.area].top;
    p.height = layout.panes[p.area].height;
  }
}

// Heights are given for a 25-row screen, where they must add up to 20, and -1 means unset. One
// unset height takes the remainder: 8, -1, 5 gives 8, 7, 5. Two unset heights are ambiguous and
// rejected; three select the default.
std::optional<SplitHeights> checkSplit(const SplitHeights& configured) {
  int unset = 0, setSum = 0, unsetAt = -1;
  for (int i = 0; i < 3; ++i) {
    if (configured[i] == -1) {
      ++unset;
      unsetAt = i;
    } else {
      setSum += configured[i];
    }
  }
  if (unset == 3) return kDefaultSplit;
  if (unset == 0) return setSum == 20 ? std::optional(configured) : std::nullopt;
  if (unset == 1 && setSum <= 20) {
    SplitHeights h = configured;
    h[unsetAt] = static_cast<std::int16_t>(20 - setSum);
    return h;
  }
  return std::nullopt;
}

SplitHeights scaleSplit(const SplitHeights& heights, int rows) {
  // Five rows hold no pane text: the title line, three pane titles and the key bar.
  const int available = rows - 5;
  if (available == 20) return heights;
  // The factor is rounded to single precision on purpose: on 26 rows it
  // lands just below 1.05, so a height of 20 stays 20.
  const float factor = static_cast<float>(available) / 20.0f;
  SplitHeights h;
  for (int i = 0; i < 3; ++i)
    h[i] = static_cast<std::int16_t>(static_cast<double>(heights[i]) * factor);
  // Rounding down costs an area at most one row, so a single pass from the top restores the total.
  // On 30 rows 7, 7, 6 becomes 8, 8, 7 and then 9, 9, 7, which makes 25.
  for (int i = 0; i < 3 && sum(h) < available; ++i) ++h[i];
  return h;
}

void placeAreas(Layout& layout, const SplitHeights& heights) {
  // Each top is the pane's title row, with the text below it, hence the extra 1. Heights 8, 7, 5
  // give tops 1, 10 and 18.
  int top = 1;
  for (int i = 0; i < 3; ++i) {
    layout.panes[i].top = static_cast<std::uint16_t>(top);
    layout.panes[i].height = heights[i];
    top += heights[i] + 1;
  }
  syncSharedPanes(layout);
}

void initLayout(Layout& layout, Console& c) {
  drawKeyRuler(c);
  c.screen.hideCursor();
  c.screen.setCursorShape(CursorShape::Underline);
  std::optional<SplitHeights> split = checkSplit(layout.configuredHeights);
  if (!split) showMessage(c, msg::InvalidSplit);
  placeAreas(layout, scaleSplit(split.value_or(kDefaultSplit), c.screen.rows()));
}

void relayout(Layout& layout, int screenRows) {
  // Starts from the configured heights, so boundaries moved by key are reset. An invalid split
  // falls back to the default without the message initLayout shows.
  std::optional<SplitHeights> split = checkSplit(layout.configuredHeights);
  placeAreas(layout, scaleSplit(split.value_or(kDefaultSplit), screenRows));
  if (layout.zoomed()) {
    // Zooming after placeAreas makes the saved place the one for the new screen size, so a later
    // unzoom fits.
    zoomArea(layout, screenRows, paneArea(layout, layout.zoomedMode()));
    syncSharedPanes(layout);
  }
}

void layoutCommand(Layout& layout, Console& console, ViewMode mode, KeyCode key) {
  const int a = paneArea(layout, mode);
  bool done = true;
  if (key == key::ALTF9) {
    toggleZoom(layout, console, mode);
  } else if (layout.zoomed()) {
    done = false;
  } else if (key == key::ALTF5) {
    done = moveBoundary(layout, a - 1, -1);
  } else if (key == key::ALTF6) {
    done = moveBoundary(layout, a - 1, +1);
  } else if (key == key::ALTF7) {
    done = moveBoundary(layout, a, -1);
  } else if (key == key::ALTF8) {
    done = moveBoundary(layout, a, +1);
  } else {
    done = false;
  }
  if (!done) console.keyboard.beep();
  syncSharedPanes(layout);
}

void followZoom(Layout& layout, int screenRows, ViewMode mode) {
  if (!layout.zoomed() || mode == ViewMode::Quit) return;
  // The old area must get its place back before zoomArea reuses the saved pair. This also holds
  // between two views of one area, such as the dumps.
  unzoomArea(layout, paneArea(layout, layout.zoomedMode()));
  layout.zoom = static_cast<std::uint16_t>(mode);
  zoomArea(layout, screenRows, paneArea(layout, mode));
  syncSharedPanes(layout);
}

}  // namespace bwx
