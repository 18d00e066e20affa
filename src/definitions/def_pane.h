#pragma once
// The definition pane: the definition text drawn line by line, the current
// line in the cursor colour, and the pane's two side fields; and the
// scrolling that keeps the current line in it.

#include "layout/view.h"

namespace bwx {

class Screen;
struct DefText;
struct Pane;

// Draws the pane from dt as it stands. A current line off the text or out
// of the pane is shown where keepDefLineInView would put it.
void drawDefinitionPane(Screen& screen, const Pane& pane, PaneState state, const DefText& dt);
// Keeps the current line on the text (0 when it has none) and scrolls the
// pane of height rows as little as needed to show it.
void keepDefLineInView(DefText& dt, int height);
// Makes line current and centres it, as far as the text reaches.
void selectDefLine(DefText& dt, int height, int line);
// Scrolls the pane so that line stands in its middle (as far as the text
// reaches) and returns line, for the caller to make it current.
int centreOnLine(DefText& dt, int height, int line);

}  // namespace bwx
