#pragma once
// The search command, search-next and the search dialog, on any file
// with its own SearchSpec (the dump views and the definition editor each
// keep one).

#include <cstdint>
#include <functional>
#include <span>

#include "fileio/viewed_file.h"
#include "search/search_spec.h"

namespace bwx {

class Console;

// What one search works on.
struct SearchTarget {
  Console& console;
  ViewedFile& file;
  SearchSpec& spec;
  // Shows the help of the view the search runs in (F1 in the box).
  std::function<void()> help = {};
};

// The window's place, cursor, mark and block before a search run, put back
// when the run ends without a hit.
struct SavedPlace {
  FileOffset windowStart = 0, cursor = 0;
  Highlight mark;
  Block block;
};

enum class StatusBox { Hidden, Shown };

// F7: the dialog, then a search from the cursor. search::Found leaves the
// hit in spec.hitOffset; every other result has been shown (or needs none).
[[nodiscard]] SearchResult searchCommand(SearchTarget t);
// The search-next keys: again with the same pattern from the last hit; an
// empty pattern pushes F7 back so that the dialog opens.
[[nodiscard]] SearchResult searchNextCommand(SearchTarget t);
[[nodiscard]] SearchResult searchNext(SearchTarget t, StatusBox status);
// The first search of a command, with the block rules: inside the block
// both starts become the cursor, outside it the block's ends.
[[nodiscard]] SearchResult searchFirst(SearchTarget t, FileOffset forwardStart,
                                       FileOffset backwardStart);
// From a (lowest first byte forward, highest first byte backward) over the
// spec's area; sets spec.hitOffset on a hit.
[[nodiscard]] SearchResult searchForward(SearchTarget t, FileOffset a);
[[nodiscard]] SearchResult searchBackward(SearchTarget t, FileOffset a);

SavedPlace beginSearchRun(SearchTarget t);
// Without a hit the window goes back to where it was and codes below 26
// are shown; a hit keeps the window where the search left it.
void endSearchRun(SearchTarget t, const SavedPlace& saved, SearchResult result);

// Where a search for given bytes starts: at the cursor's byte, or past it
// (the next occurrence of what the cursor stands on).
enum class SearchStart { AtCursor, AfterCursor };
// A search over the whole file for exactly these bytes (at most
// kMaxPattern), which become the search record's hex pattern so that search-next
// goes on with them; shown as a search run is.
[[nodiscard]] SearchResult searchForBytes(SearchTarget t, std::span<const std::uint8_t> bytes,
                                          bool backward, SearchStart start);

// The pattern dialog; returns the pattern length, 0 when cancelled.
int searchDialog(Console& c, SearchSpec& spec, const std::function<void()>& help = {});

}  // namespace bwx
