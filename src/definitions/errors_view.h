#pragma once
// The errors view: the compiler's error list in the bottom pane, one entry
// a row, and the road from an entry to its line in the definition editor.
// The handler itself is errorsView (core/view_handlers.h).

namespace bwx {

class Program;

// Draws the entries and the pane's two title-line fields. While the
// definition editor is current, the selection first follows its line.
void drawErrorsPane(Program& program);
// Registers the pane and the error list's queries with the full redraw.
void installErrorsPane(Program& program);

}  // namespace bwx
