#pragma once
// Frame: the screen around the current view's pane. It draws the program's
// title line, the panes' title lines and, while no pane is zoomed, the
// panes of the views that are not current, each through its View.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/view_mode.h"
#include "console/console.h"
#include "console/modal_loop.h"
#include "fileio/viewed_file.h"
#include "layout/layout.h"
#include "layout/view.h"
#include "layout/view_switch.h"

namespace bwx {

class Frame {
 public:
  Frame(Console& console, Layout& layout, ViewSelection& modes, const ViewedFile& viewed)
      : console_(console), layout_(layout), modes_(modes), viewed_(viewed) {}
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // The five views, in ViewMode order; the program sets them once.
  void setViews(const std::array<const View*, kViewCount>& views) { views_ = views; }
  // A pane that takes the structure pane's place under the dumps while it
  // has entries (the inspector); the program sets it once.
  void setDumpCompanion(const View* companion) { companion_ = companion; }

  // Call after drawing the current view's own pane. Adopts a pending
  // terminal resize first (then that pane is drawn again).
  void redraw();
  // The current view's pane and then the rest, as the state stands: for a
  // command that changed what the view shows before it tells about it.
  void repaint();

  // Row 0: cursor offset, file size (and the structure view's counters).
  void drawTitleLine();
  // The 53 characters of the title line before the product label.
  std::string titleLineText() const;
  // A word the title line shows at its start while it is set (the dump
  // editor's mode); empty for none.
  void setTitleNote(std::string_view note) { titleNote_ = std::string(note); }
  void drawPaneTitles();
  // One pane's title line: its name centred in brackets between the side fields.
  void drawPaneTitle(ViewMode mode, PaneState state);

  // A view-switch key typed in mode: the view to run next becomes current.
  void switchView(ViewMode mode, KeyCode key) {
    modes_.currentMode = nextViewMode(layout_, modes_, console_.keyboard, mode, key);
  }
  // ALTF5..ALTF9 in mode's view.
  void layoutCommand(ViewMode mode, KeyCode key) {
    bwx::layoutCommand(layout_, console_, mode, key);
  }
  // How a view's modal loop waits for input. A resize meanwhile repaints
  // the screen at once: the full redraw, or, while a pop-up window is
  // open, the screen as it stands (the window included) with the new
  // layout waiting.
  ModalInput input(const KeyBarSet* bars, bool takesText = false,
                   TypeAhead typeAhead = TypeAhead::Discard);

  // The view whose pane (title line or content) holds screen row, as the
  // panes are drawn now.
  std::optional<ViewMode> paneAt(int row) const;
  // A left click on another pane than mode's: the view-switch key that
  // makes that pane's view current.
  std::optional<KeyCode> paneSwitchKey(ViewMode mode, const MouseReport& m) const;
  // A wheel report over mode's pane: the movement keys it stands for in a
  // list (three lines, with Shift a page); empty for any other report.
  std::vector<KeyCode> wheelKeys(ViewMode mode, const MouseReport& m) const;
  // The content row of mode's pane that a report points at, from 0.
  std::optional<int> paneRow(ViewMode mode, const MouseReport& m) const;

  Console& console() { return console_; }
  Layout& layout() { return layout_; }
  ViewSelection& modes() { return modes_; }

 private:
  void drawOtherPanes();
  // The pane the bottom area shows while the definition editor is current.
  ViewMode editorBottomPane() const;
  // The pane the bottom area shows now.
  ViewMode bottomPane() const;
  const View& view(ViewMode mode) const { return *views_[index(mode)]; }
  // The companion, while it stands in the structure pane's place.
  const View* shownCompanion() const;
  void drawPaneTitle(const View& v, const Pane& pane, PaneState state);

  Console& console_;
  Layout& layout_;
  ViewSelection& modes_;
  const ViewedFile& viewed_;
  std::array<const View*, kViewCount> views_{};
  const View* companion_ = nullptr;
  std::string titleNote_;
};

// The eleven-character fields at both ends of a pane's title line; shorter
// texts are padded with blanks, longer ones cut.
void drawPaneSideFields(Screen& screen, const Pane& pane, PaneState state, std::string_view left,
                        std::string_view right);

}  // namespace bwx
