#pragma once
// Split fields: a number shown as parts of given bit widths, or bit by
// bit. The split specification is the count word of the field's line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bwx {

// A split specification for a type of typeSize bytes: "0..." bit by bit,
// else one width character ("1"-"9", "A"-"Z" either case) per part whose
// widths add up to at most the type's bits.
bool checkSplitSpec(std::string_view spec, int typeSize);
// The width of one part character, 0 for a character that is none.
int splitWidth(char c);
// Parts of a valid split field: every bit, or one per character.
int splitPartCount(std::string_view spec, int typeSize);

// SplitText: a split field's text, with the column where each part starts
// and one past the last.
struct SplitText {
  std::string text;
  std::vector<std::uint16_t> columns;  // count + 1 entries
  bool bitByBit = false;
};

}  // namespace bwx
