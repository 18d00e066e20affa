#pragma once
// PaneDrawers: how the full redraw reaches the panes it does not own.
//
// redrawAll draws the title lines itself and, while no pane is zoomed, the
// panes of the views that are not current. Those panes belong to the dump,
// definitions and structure code, which plug their drawing in here (each
// subsystem sets its members once at start-up; see core/wiring.cc). A
// member left empty means that view has nothing to show yet: its pane is
// drawn blank in its text colour.

#include <cstdint>
#include <functional>
#include <string>

#include "base/view_mode.h"
#include "fileio/file_window.h"

namespace bwx {

class Program;

// What the title line shows about the structure view's current row.
struct StructureTitle {
  bool splitField = false;     // the row is a bit field split in parts
  std::string partInfo;        // bit-position text of the current part
  FileOffset localOffset = 0;  // the element's offset within the structure
  std::uint32_t count = 0;     // the row's element count
};

// The registered drawers and queries; any member may be left empty.
struct PaneDrawers {
  // The dump pane in the given kind (AsciiDump or HexDump).
  std::function<void(Program&, ViewMode)> dumpPane;
  // The definition pane; line >= 0 first makes that line current and
  // centres it, line < 0 draws the pane as it stands.
  std::function<void(Program&, int line)> definitionPane;
  std::function<void(Program&)> structurePane;
  std::function<void(Program&)> errorsPane;

  // Number of entries in the compiler's error list.
  std::function<int(const Program&)> errorCount;
  // Definition line of the selected compiler error.
  std::function<int(const Program&)> selectedErrorLine;

  // Puts the viewed-file cursor and highlight on the current element.
  std::function<void(Program&)> markCurrentElement;
  // Definition line of the structure view's current layout row.
  std::function<int(const Program&)> currentRowLine;
  std::function<StructureTitle(const Program&)> structureTitle;
};

}  // namespace bwx
