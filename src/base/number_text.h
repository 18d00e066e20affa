#pragma once
// Reading numbers written as text: digit values, the "0x" and leading-0
// prefixes, and runs of digits that saturate instead of wrapping.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bwx {

// A digit's value in any radix up to 36 (0-9, then a-z or A-Z); 99 for
// anything else, so that `digitValue(c) < radix` tests a digit.
constexpr int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The radix of the number at i, read the way the C library reads one:
// "0x" counts only when a hex digit follows (i then moves past it), and
// with radix 0 a leading 0 means octal, anything else decimal. A radix
// other than 0 is kept; 16 still skips its "0x".
int readRadixPrefix(std::string_view text, std::size_t& i, int radix = 0);

// The digits of radix at i (i moves past them). The value stops growing
// at ceiling, so a caller that tests for "above its largest value" with a
// ceiling just beyond it never sees the number wrap round into range.
std::uint64_t readDigits(std::string_view text, std::size_t& i, int radix, std::uint64_t ceiling);

}  // namespace bwx
