#include "dump/dump_hand_over.h"

namespace bwx {

// Until the structure menu and the search record are linked in, ENTER keeps
// the dump view and there is no search to continue.

void enterStructureFromDump(Program&, ViewMode) {}

void setSearchContinuation(Program&, FileOffset) {}

}  // namespace bwx
