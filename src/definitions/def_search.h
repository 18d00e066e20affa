#pragma once
// Search in the definition editor: the dump views' search dialog and scan
// run over the text in memory with the editor's own search record, and a
// hit makes its line current.

#include "base/key_codes.h"

namespace bwx {

struct DefEditing;

// F7 (from the first byte of the current line) and the search-next keys
// (from the record's position); false for any other key. Without lines
// the keys do nothing.
bool defSearchKey(DefEditing& program, KeyCode key);

}  // namespace bwx
