#pragma once
// Drawing the dump pane into the console screen: the text rows from the
// engine and the pane's title row with its side fields and triangles.

#include "base/view_mode.h"
#include "dump/dump_engine.h"

namespace bwx {

struct DumpViewing;

enum class LabelUpdate { Keep, Rewrite };

// The dump view that draws mode (AsciiDump or HexDump).
DumpView& dumpViewFor(DumpViewing& program, ViewMode mode);
// The engine's view of program for mode: its pane's rows, the screen width.
DumpContext dumpContext(DumpViewing& program, ViewMode mode);
// Recomputes the geometry and draws mode's pane; Rewrite also sets the
// Ctrl-F1 label ("OfsOff" while offsets show, "OfsOn " otherwise).
void refreshDumpView(DumpViewing& program, ViewMode mode, LabelUpdate label);

}  // namespace bwx
