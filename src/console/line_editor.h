#pragma once
// editLine, the one-line text editor, and promptNumber, the go-to dialog.

#include <cstdint>
#include <string>
#include <string_view>

namespace bwx {

class Console;

// The three allowed-character sets of the number prompts.
inline constexpr std::string_view kAllowedAll = "xX+-abcdef0123456789ABCDEF";
inline constexpr std::string_view kAllowedSigned = kAllowedAll.substr(2);
inline constexpr std::string_view kAllowedHex = kAllowedAll.substr(4);

// Edits text (at most width characters) at (row, col). allowed empty means
// every character. Returns 1 on ENTER, 0 on ESCAPE; text keeps the edit.
int editLine(Console& c, int row, int col, std::string& text, int width,
             std::string_view allowed, std::uint8_t editColour, std::uint8_t doneColour);

struct NumberPrompt {
  // printf format with %14s for the value text and two conversions for min, max.
  const char* format = "";
  std::uint32_t initial = 0;
  int showRadix = 16;
  int parseRadix = 16;  // 0: C-style prefixes
  std::string_view allowed = kAllowedAll;
  std::uint32_t min = 0, max = 0xFFFFFFFF;
  int fieldOffset = 0;  // characters before %14s in the formatted prompt
};
// Returns the value; status is 1 when accepted, 0 when cancelled.
std::uint32_t promptNumber(Console& c, const NumberPrompt& p, int& status);

}  // namespace bwx
