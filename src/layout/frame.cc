/*
 * Draws the screen around the current view's pane and maps mouse reports back onto the panes.
 * Drawing runs from repaint() or a view's own drawPane() into redraw(), which settles the terminal
 * size first, then writes the title line, the pane titles and, unless a pane is zoomed, the other
 * panes. The mouse queries share paneAt(), so clicks and wheel turns follow the same geometry as
 * the drawing. The current mode, the remembered dump, the zoom and the companion decide which
 * panes take part, so setViews() must come before any drawing.
 */
#include "layout/frame.h"

#include <algorithm>
#include <cstdio>

#include "fileio/offset_text.h"
#include "layout/resize.h"

namespace bwx {
namespace {

constexpr std::uint8_t kTitleFill = 0xB1;  // ▒
constexpr char kActiveRule = '\xCD';       // ═
constexpr char kInactiveRule = '\xC4';     // ─
// The rule of a pane title is the screen width less 22, which is this width at both ends; the two
// must change together.
constexpr int kSideWidth = 11;

bool isDump(ViewMode m) { return m == ViewMode::AsciiDump || m == ViewMode::HexDump; }

}  // namespace

ViewMode Frame::editorBottomPane() const {
  return view(ViewMode::ErrorsView).hasEntries() ? ViewMode::ErrorsView : ViewMode::StructureView;
}

// Both the pane contents and the pane titles ask here, so the bottom area's title and rows come
// from the same view. Null without a companion, outside the dumps, or while the companion has no
// entries.
const View* Frame::shownCompanion() const {
  return companion_ && isDump(modes_.currentMode) && companion_->hasEntries() ? companion_
                                                                              : nullptr;
}

// The panes of the views that are not current, for each current view.
void Frame::drawOtherPanes() {
  // Only the remembered dump is drawn when another view is current, because both dumps use the top
  // area.
  const ViewMode dump = modes_.rememberedDump;
  switch (modes_.currentMode) {
    case ViewMode::AsciiDump:
    case ViewMode::HexDump:
      view(ViewMode::DefFile).drawPane(PaneState::Inactive);
      if (const View* companion = shownCompanion()) companion->drawPane(PaneState::Inactive);
      else view(ViewMode::StructureView).drawPane(PaneState::Inactive);
      break;
    case ViewMode::DefFile:
      view(dump).drawPane(PaneState::Inactive);
      view(editorBottomPane()).drawPane(PaneState::Inactive);
      break;
    case ViewMode::StructureView:
    case ViewMode::ErrorsView:
      view(dump).drawPane(PaneState::Inactive);
      view(ViewMode::DefFile).drawPane(PaneState::Inactive);
      break;
    default: break;
  }
}

// The resize must be adopted before anything else is drawn, since the titles and the other panes
// take their rows from the layout. While zoomed, the remaining panes have no place on the screen.
void Frame::redraw() {
  // The view drew its pane into the screen of the old size: draw it again.
  if (adoptPendingResize(console_, layout_)) view(modes_.currentMode).drawPane(PaneState::Active);
  drawTitleLine();
  drawPaneTitles();
  if (layout_.zoomed()) return;
  drawOtherPanes();
}

void Frame::repaint() {
  view(modes_.currentMode).drawPane(PaneState::Active);
  redraw();
}

std::string Frame::titleLineText() const {
  const unsigned long cursor = viewed_.cursor, size = viewed_.size();
  // The fields are as wide as the file's offsets and size can get, so the
  // line keeps its place while the cursor moves and the file grows.
  const int digits = offsetDigits(viewed_.lastOffset());
  const int sizeField = sizeDigits(digits) + 1;
  char text[128];
  // The range and null checks come before view(), which dereferences its slot unchecked; a mode
  // without a view gets the plain title line.
  const std::optional<StructureTitle> fields =
      index(modes_.currentMode) < kViewCount && views_[index(modes_.currentMode)]
          ? view(modes_.currentMode).titleFields()
          : std::nullopt;
  if (fields) {
    const StructureTitle& t = *fields;
    const unsigned long local = t.localOffset;
    if (t.splitField)
      std::snprintf(text, sizeof text, " %-8.8s                %0*lX(%8.8lX)%*lu",
                    t.partInfo.c_str(), digits, cursor, local, sizeField, size);
    else
      std::snprintf(text, sizeof text, "%9lu/%-9lu      %0*lX(%8.8lX)%*lu",
                    static_cast<unsigned long>(t.element) + 1, static_cast<unsigned long>(t.count),
                    digits, cursor, local, sizeField, size);
  } else {
    // The note takes 25 columns with its leading blank, as do both forms above, and the ten blanks
    // match "(%8.8lX)", so cursor and size stay in the same columns in every view.
    std::snprintf(text, sizeof text, " %-24.24s%0*lX%10s%*lu", titleNote_.c_str(), digits, cursor,
                  "", sizeField, size);
  }
  return text;
}

void Frame::drawTitleLine() {
  std::string text = titleLineText();
  text += " \xBA";
  text += productLabel();
  Screen& s = console_.screen;
  s.putLine(0, 0, text, s.columns(), kTitleFill, console_.colours[Role::TitleLine]);
}

ViewMode Frame::bottomPane() const {
  const ViewMode cur = modes_.currentMode;
  const bool errors = cur == ViewMode::ErrorsView ||
                      (cur == ViewMode::DefFile && editorBottomPane() == ViewMode::ErrorsView);
  return errors ? ViewMode::ErrorsView : ViewMode::StructureView;
}

std::optional<ViewMode> Frame::paneAt(int row) const {
  auto holds = [&](ViewMode m) {
    // A pane covers its title row and its content rows, hence the inclusive end: top 1 with height
    // 9 holds rows 1 to 10.
    const Pane& p = layout_.pane(m);
    const int top = layout_.zoomed() ? 1 : p.top;
    return row >= top && row <= top + p.height;
  };
  if (layout_.zoomed()) {
    if (holds(layout_.zoomedMode())) return layout_.zoomedMode();
    return std::nullopt;
  }
  // Only the panes now on the screen are tried, because views that share an area would claim the
  // same rows.
  for (ViewMode m : {modes_.rememberedDump, ViewMode::DefFile, bottomPane()})
    if (holds(m)) return m;
  return std::nullopt;
}

std::optional<KeyCode> Frame::paneSwitchKey(ViewMode mode, const MouseReport& m) const {
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return std::nullopt;
  const std::optional<ViewMode> at = paneAt(m.row);
  if (!at || *at == mode) return std::nullopt;
  switch (*at) {
    case ViewMode::AsciiDump: return key::ALTF1;
    case ViewMode::HexDump: return key::ALTF2;
    case ViewMode::DefFile: return key::ALTF3;
    // Structure and errors share this key, as they share the bottom area.
    default: return key::ALTF4;
  }
}

std::vector<KeyCode> Frame::wheelKeys(ViewMode mode, const MouseReport& m) const {
  const bool up = m.action == MouseAction::WheelUp;
  // An empty paneAt() result compares unequal to mode, so a wheel turn outside the panes yields no
  // keys.
  if ((!up && m.action != MouseAction::WheelDown) || paneAt(m.row) != mode) return {};
  if (m.modifiers & kMouseShift) return {up ? key::PGUP : key::PGDOWN};
  return std::vector<KeyCode>(3, up ? key::UP : key::DOWN);
}

std::optional<int> Frame::paneRow(ViewMode mode, const MouseReport& m) const {
  if (paneAt(m.row) != mode) return std::nullopt;
  const int top = layout_.zoomed() ? 1 : layout_.pane(mode).top;
  // The title row is no content: with top at 11, row 11 gives nothing and row 12 gives 0.
  if (m.row <= top) return std::nullopt;
  return m.row - top - 1;
}

void Frame::drawPaneTitles() {
  const ViewMode cur = modes_.currentMode;
  auto state = [](bool active) { return active ? PaneState::Active : PaneState::Inactive; };
  if (layout_.zoomed()) {
    drawPaneTitle(layout_.zoomedMode(), PaneState::Active);
    return;
  }
  const View* companion = shownCompanion();
  // The companion runs while a dump stays the current mode, so its focus has to be asked for;
  // otherwise the dump's title would be drawn active as well.
  const bool companionFocused = companion && companion->hasFocus();
  drawPaneTitle(modes_.rememberedDump, state(isDump(cur) && !companionFocused));
  drawPaneTitle(ViewMode::DefFile, state(cur == ViewMode::DefFile));
  if (companion)
    drawPaneTitle(*companion, layout_.pane(ViewMode::StructureView), state(companionFocused));
  else if (cur == ViewMode::ErrorsView ||
           (cur == ViewMode::DefFile && editorBottomPane() == ViewMode::ErrorsView))
    drawPaneTitle(ViewMode::ErrorsView, state(cur == ViewMode::ErrorsView));
  else drawPaneTitle(ViewMode::StructureView, state(cur == ViewMode::StructureView));
}

void Frame::drawPaneTitle(ViewMode mode, PaneState state) {
  drawPaneTitle(view(mode), layout_.pane(mode), state);
}

void Frame::drawPaneTitle(const View& v, const Pane& pane, PaneState state) {
  Screen& s = console_.screen;
  const int cols = s.columns();
  const bool active = state == PaneState::Active;
  std::string_view title = v.paneTitle();
  const int n = static_cast<int>(title.size());
  // Leaves room for the brackets. At 80 columns the rule is 58 long and up to 54 characters of
  // title fit; "Inspector" gets its bracket at index 23, which is screen column 34.
  const int shown = std::min(n, cols - 26);
  std::string line(static_cast<std::size_t>(cols - 22), active ? kActiveRule : kInactiveRule);
  // Centred on the screen, not on the rule, which starts at column 11.
  const int start = (cols - shown) / 2 - 1 - kSideWidth;
  line[start] = n > shown ? '<' : '[';
  // A title that is too long keeps its end, and '<' in place of '[' marks the cut.
  line.replace(start + 1, shown, title.substr(n - shown));
  line[start + 1 + shown] = ']';
  const int row = layout_.zoomed() ? 1 : pane.top;
  s.putLine(row, kSideWidth, line, cols - 22, ' ',
            pane.colour(active ? PaneRole::TitleOn : PaneRole::TitleOff));
}

ModalInput Frame::input(const KeyBarSet* bars, bool takesText, TypeAhead typeAhead) {
  ModalInput in{bars, true, takesText, typeAhead, {}};
  // With a pop-up open, a redraw would paint panes over it, so the screen is only flushed and the
  // new size waits for the next redraw(). The callback holds this frame's pointer, so the frame
  // must outlive the returned input.
  in.onResize = [this] {
    if (console_.screen.windowCount() == 0) redraw();
    else console_.screen.flushScreen();
  };
  return in;
}

void drawPaneSideFields(Screen& s, const Pane& pane, PaneState state, std::string_view left,
                        std::string_view right) {
  const ScreenAttribute colour =
      pane.colour(state == PaneState::Active ? PaneRole::TitleOn : PaneRole::TitleOff);
  // Copying into a string also gives putPadded() the terminated text it is handed, which a
  // string_view does not promise.
  auto field = [](std::string_view text) {
    std::string f(text.substr(0, kSideWidth));
    f.resize(kSideWidth, ' ');
    return f;
  };
  s.putPadded(pane.top, 0, field(left).c_str(), kSideWidth, kSideWidth, ' ', colour);
  s.putPadded(pane.top, s.columns() - kSideWidth, field(right).c_str(), kSideWidth, kSideWidth, ' ',
              colour);
}

}  // namespace bwx
