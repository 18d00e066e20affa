#pragma once
// The structure editor: edits the current element of the structure view's
// current row (or the whole text of a character row) in place and writes
// the element's bytes to the viewed file when the user saves.

#include <cstdint>

namespace bwx {

class Program;
struct LayoutRow;

// How an edit ended.
enum class EditResult {
  NotWritten = 0,  // refused or cancelled: the file is as it was
  Written = 1,     // saved (a failed write has said so)
  WrittenMoveOn = 2,  // saved with Enter: the view moves to the next element
};

// Runs the modal edit of row (the view's current row). Switches the viewed
// file to read-write first; refuses with "Read only mode" when it cannot.
EditResult editStructureRow(Program& p, LayoutRow& row);

}  // namespace bwx
