#pragma once
// The dump views' search keys: F7, search-next and replace.

#include "base/key_codes.h"
#include "base/view_mode.h"

namespace bwx {

struct DumpViewing;

// Carries out a search or replace key in the dump view of mode; false for
// any other key. A hit moves the cursor there, centres it and asks the next
// refresh to highlight it.
bool dumpSearchKey(DumpViewing& p, ViewMode mode, KeyCode k);

}  // namespace bwx
