#pragma once
// The dump views' links to commands that other subsystems carry out. Each
// is one named call so that the key loop stays as it is when they land.

#include "base/view_mode.h"
#include "fileio/file_window.h"

namespace bwx {

class Program;

// ENTER: compile, structure menu, lay the chosen structure over the file at
// the cursor; sets the view mode when that leads elsewhere.
void enterStructureFromDump(Program& program, ViewMode mode);
// Where the next search-next continues (go-to, Ctrl-Home and Ctrl-End set it).
void setSearchContinuation(Program& program, FileOffset offset);

}  // namespace bwx
