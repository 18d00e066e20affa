/*
 * Reads a radix prefix and then digits, both advancing the caller's index.
 */
#include "base/number_text.h"

#include <algorithm>

namespace bwx {

int readRadixPrefix(std::string_view text, std::size_t& i, int radix) {
  const bool hexPrefix = i + 2 < text.size() && text[i] == '0' &&
                         (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2]) < 16;
  if ((radix == 0 || radix == 16) && hexPrefix) {
    i += 2;
    return 16;
  }
  if (radix != 0) return radix;
  return (i < text.size() && text[i] == '0') ? 8 : 10;
}

std::uint64_t readDigits(std::string_view text, std::size_t& i, int radix, std::uint64_t ceiling) {
  const auto r = static_cast<std::uint64_t>(radix);
  std::uint64_t value = 0;
  for (; i < text.size() && digitValue(text[i]) < radix; ++i) {
    const auto d = static_cast<std::uint64_t>(digitValue(text[i]));
    // Tests by division before multiplying, so nothing overflows: with ceiling 300 and radix 10,
    // "999" reaches 99, which exceeds (300 - 9) / 10 = 29, and gives 300. ceiling must be at least
    // radix - 1.
    value = value > (ceiling - d) / r ? ceiling : std::min(value * r + d, ceiling);
  }
  return value;
}

}  // namespace bwx
