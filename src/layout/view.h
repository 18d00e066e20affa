#pragma once
// View: what the frame and the program's view loop know of each of the five
// views. Each view draws its pane from the state as it stands and runs its
// own modal key loop; the frame draws the panes of the views that are not
// current through this interface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_window.h"

namespace bwx {

// Whether a pane is drawn as the current view's.
enum class PaneState { Inactive, Active };

// What the title line shows about the structure view's current row.
struct StructureTitle {
  bool splitField = false;     // the row is a bit field split in parts
  std::string partInfo;        // bit-position text of the current part
  FileOffset localOffset = 0;  // the element's offset within the structure
  std::uint32_t element = 0;   // the current element, counted from 0
  std::uint32_t count = 0;     // the row's element count
};

class View {
 public:
  virtual ~View() = default;

  // Draws the pane's content rows and its two side fields. Reads the
  // view's state and changes none of it.
  virtual void drawPane(PaneState state) const = 0;
  // The view's key loop; returns as soon as the current view mode is no
  // longer this view's.
  virtual void run() = 0;
  // The name the pane shows in its title line.
  virtual std::string_view paneTitle() const = 0;
  // The structure view's numbers for the title line while it is current.
  virtual std::optional<StructureTitle> titleFields() const { return std::nullopt; }
  // True while the view has entries to show in the bottom area in place
  // of the structure pane (the compiler's error list).
  virtual bool hasEntries() const { return false; }
  // True while a pane drawn beside the current view's takes the keys (the
  // inspector under a dump): its pane and title are drawn as active.
  virtual bool hasFocus() const { return false; }
  // The key loop started by a click on the pane at the screen cell (row,
  // col): a view that can place its selection there does so first.
  virtual void runFromClick(int row, int col) {
    (void)row, (void)col;
    run();
  }
};

}  // namespace bwx
