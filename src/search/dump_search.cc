/*
 * Sends the dump view's search keys to the search commands and turns a found offset into a new
 * cursor position and a recentred view, while the replace key returns early and skips that step.
 */
#include "search/dump_search.h"

#include "config/help_window.h"
#include "console/console.h"
#include "dump/dump_engine.h"
#include "dump/dump_render.h"
#include "dump/dump_state.h"
#include "dump/dump_viewing.h"
#include "fileio/file_window.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "search/replace.h"
#include "search/search_commands.h"
#include "search/search_spec.h"

namespace bwx {

bool dumpSearchKey(DumpViewing& p, ViewMode mode, KeyCode k) {
  SearchTarget t{p.console, p.viewedFile, p.dumpSearch,
                 [&p, mode] { p.help.show(helpSectionName(mode)); }};
  SearchResult result;
  if (k == key::F7) {
    result = searchCommand(t);
  } else if (k == key::CTRLF7 || k == key::SHIFTF7 || k == key::CTRLENTER) {
    result = searchNextCommand(t);
  } else if (k == key::CTRLF3) {
    (void)replaceCommand(p, mode);  // it tells its outcome itself
    return true;
  } else {
    return false;
  }
  if (result == search::Found) {
    p.viewedFile.cursor = p.dumpSearch.hitOffset;
    DumpContext c = dumpContext(p, mode);
    centreOn(c, p.viewedFile.cursor);
    p.searchHitPending = true;
  }
  // Without a hit the cursor is not touched here, yet the key still counts as handled.
  return true;
}

}  // namespace bwx
