#include "search/dump_search.h"

#include "core/program.h"
#include "dump/dump_engine.h"
#include "dump/dump_render.h"
#include "search/replace.h"
#include "search/search_commands.h"

namespace bwx {

bool dumpSearchKey(Program& p, ViewMode mode, KeyCode k) {
  SearchTarget t{p.console, p.viewedFile, p.dumpSearch};
  MessageCode result;
  if (k == key::F7) {
    result = searchCommand(t);
  } else if (k == key::CTRLF7 || k == key::SHIFTF7 || k == key::CTRLENTER) {
    result = searchNextCommand(t);
  } else if (k == key::CTRLF3) {
    replaceCommand(p, mode);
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
  return true;
}

}  // namespace bwx
