#pragma once
// The structure editor: edits the current element of the structure view's
// current row (or the whole text of a character row) in place and writes
// the element's bytes to the viewed file when the user saves.

#include <cstdint>

#include "base/key_codes.h"

namespace bwx {

struct StructureContext;
struct LayoutRow;

// How an edit ended.
enum class EditResult {
  NotWritten = 0,       // refused or cancelled: the file is as it was
  Written = 1,          // saved (a failed write has said so)
  WrittenMoveOn = 2,    // saved with Enter: the view moves to the next element
  FileChanged = 3,      // refused: the file's length changed since the last load
  UnchangedMoveOn = 4,  // Enter on a text nobody changed: nothing written, next element
};

// Runs the modal edit of row (the view's current row). The viewed file is
// switched to read-write only when the value is saved; a refused switch
// ("Read only mode") writes nothing.
// A firstKey other than 0 is the edit's first key, as if typed in it: the
// character that started the edit from the view. A refused edit drops it,
// so it can neither start the edit again nor answer the refusal's message.
EditResult editStructureRow(StructureContext& p, LayoutRow& row, KeyCode firstKey = 0);

}  // namespace bwx
