#pragma once
// How the positions kept over the viewed file follow an insert or a delete,
// and how one is named in reports.

#include <string>

#include "fileio/byte_move.h"
#include "fileio/viewed_file.h"

namespace bwx {

// Where offset lies after r: behind the change it moves with its bytes;
// inside a deleted stretch it comes to the stretch's start.
[[nodiscard]] FileOffset followMove(FileOffset offset, const MoveRequest& r);
// The cursor, the block and the highlight after r (a block deleted whole
// is gone).
void followMove(ViewedFile& f, const MoveRequest& r);

// "Insert, 4 bytes": how the undo journal and the reports name r.
[[nodiscard]] std::string moveName(const MoveRequest& r);

// The move the file went through when r was taken back (undo) or done
// again.
[[nodiscard]] MoveRequest movedBy(const MoveRequest& r, bool undone);

}  // namespace bwx
