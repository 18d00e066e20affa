#pragma once
// The structure view: the rows of the current layout in the bottom pane,
// the commands that move between rows and elements, and what the other
// panes and the title line read from it. The handler itself is
// structureView (core/view_handlers.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "structure/structure_view_row.h"

namespace bwx {

class Program;
struct LayoutRow;

// Draws the pane's content lines and its two title-line fields.
void drawStructurePane(Program& p);
// Puts the viewed file's cursor on the current element and marks its bytes
// for the dump pane; does nothing unless the structure view is current and
// the layout stands.
void markCurrentElement(Program& p);
// The bit position of the current part of a split field of the given bits
// and split specification, for the title line.
std::string partInfo(std::string_view specification, std::uint32_t currentPart, std::uint32_t bits);
// Plugs the structure pane, the element marking and the title line's
// numbers into the full redraw.
void installStructureDrawers(Program& p);

// The structure menu's choice: lays structure index out at the dump
// cursor with the view back at its first row, and makes the structure view
// current when that succeeded.
bool openStructureView(Program& p, int index);

// The line of layout row r as the pane shows it with the view's settings.
RowLine structureRowLine(Program& p, int r);
// The widths the pane's lines use right now.
RowGeometry structureGeometry(const Program& p);

// Offset of the current row's current element from the structure's base.
std::uint32_t currentLocalOffset(const Program& p);

}  // namespace bwx
