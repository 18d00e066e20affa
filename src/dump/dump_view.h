#pragma once
// The two dump views' key loop (asciiDumpView and hexDumpView are the view
// handlers of core/view_handlers.h) and their set-up at start.

#include "base/view_mode.h"

namespace bwx {

class Program;

// Gives the hex view its three cells per byte and registers the dump pane
// with the full redraw. Called once at start-up.
void installDumpViews(Program& program);
// The key loop of mode (AsciiDump or HexDump) until the view mode changes.
void runDumpView(Program& program, ViewMode mode);

}  // namespace bwx
