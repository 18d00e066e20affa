#pragma once
// The full redraw every view calls before it waits for a key: the program's
// title line, the panes' title lines, and the panes of the other views.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/view_mode.h"

namespace bwx {

class Program;

// Whether a pane title line is drawn as the current view's.
enum class PaneState { Inactive, Active };

// Call after drawing the view's own pane. Adopts a pending terminal resize
// first (then the view's own pane is drawn again through its drawer).
void redrawAll(Program& program);

// Row 0: cursor offset, file size (and the structure view's counters).
void drawTitleLine(Program& program);
// The 53 characters of the title line before the product label.
std::string titleLineText(const Program& program);
void drawPaneTitles(Program& program);
// One pane's title line: its name centred in brackets between the side fields.
void drawPaneTitle(Program& program, ViewMode mode, PaneState state);
// The eleven-character fields at both ends of mode's pane title line;
// shorter texts are padded with blanks, longer ones cut.
void drawPaneSideFields(Program& program, ViewMode mode, std::string_view left,
                        std::string_view right);
// The structure view's current element; the title line shows it plus 1.
void setTitleElement(Program& program, std::uint32_t n);

// The name a pane shows in its title line.
std::string_view paneTitle(const Program& program, ViewMode mode);
// The pane of mode drawn by its registered drawer, or blank.
void drawPane(Program& program, ViewMode mode);
// The content rows of mode's pane blank in its text colour, side fields blank.
void drawBlankPane(Program& program, ViewMode mode);

}  // namespace bwx
