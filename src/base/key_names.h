#pragma once
// KeyNameTable: the program's names for keys, in the case-folded order the
// help window's binary search relies on; plus the parser of the textual key
// notation ("F2 DOWN ENTER") that tests and scripts use.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/key_codes.h"
#include "base/list_item.h"

namespace bwx {

// Binary search ignoring letter case, then the few names outside the table
// (ALTH, ALTX, ALTBACKSPACE, ALTSHIFTBACKSPACE); nullopt when the name is
// not there.
std::optional<KeyCode> keyFromName(std::string_view name);
// Parses "F2 DOWN 'abc' x 0xFF44" into KeyCodes; throws std::invalid_argument
// on an unknown word.
std::vector<KeyCode> parseKeys(std::string_view script);

}  // namespace bwx
