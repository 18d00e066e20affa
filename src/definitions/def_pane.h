#pragma once
// The definition pane: the definition text drawn line by line, the current
// line in the cursor colour, and the pane's two side fields.

namespace bwx {

class Program;

// line >= 0 first makes that line current and centres it; the current
// line is then kept in view and the pane drawn.
void drawDefinitionPane(Program& program, int line);
// Scrolls the pane so that line stands in its middle (as far as the text
// reaches) and returns line, for the caller to make it current.
int centreOnLine(Program& program, int line);
// Registers the pane with the full redraw.
void installDefinitionPane(Program& program);

}  // namespace bwx
