#pragma once
// Replace in the dump views: every hit of the search pattern is shown and,
// after Yes, No or All, overwritten in place with the replacement.

#include <cstdint>

#include "base/view_mode.h"
#include "console/dialogs.h"
#include "search/search_commands.h"

namespace bwx {

struct DumpViewing;

// CTRLF3 in a dump view. What became of the run; every result has been
// told on the screen already (a stopped run with the count it replaced).
[[nodiscard]] SearchResult replaceCommand(DumpViewing& p, ViewMode mode);
// The dialog with the pattern and replacement fields; returns the
// replacement length, 0 when cancelled.
int replaceDialog(Console& c, SearchSpec& spec, const std::function<void()>& help = {});
// Writes the replacement over the hit and commits it: search::Found when
// written, Stopped when the file stays read-only or the write failed,
// Aborted on Esc. count grows by one per written hit.
[[nodiscard]] SearchResult replaceOne(DumpViewing& p, std::uint32_t& count);
// The " Replace " question, kept clear of the hit's screen row.
// Returns the reduced key ('Y', 'N', 'A', or anything else to stop).
[[nodiscard]] Reply askReplace(Console& c, int hitRow);
// Moves the cursor to the hit, highlights it and redraws the dump pane;
// returns the hit's screen row.
int showHit(DumpViewing& p, ViewMode mode);
// How far the one-line question box moves so that it leaves hitRow free.
int replaceBoxOffset(int centreRow, int hitRow);

}  // namespace bwx
