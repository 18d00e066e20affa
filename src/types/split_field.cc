/*
 * Validates split specifications and derives part widths and counts from them; splitPartCount only
 * takes the length, so it relies on a spec that checkSplitSpec accepted.
 */
#include "types/split_field.h"

namespace bwx {

int splitWidth(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 0;
}

bool checkSplitSpec(std::string_view spec, int typeSize) {
  if (spec.empty()) return false;
  if (spec.front() == '0') return true;
  int bits = 0;
  for (char c : spec) {
    int w = splitWidth(c);
    if (w == 0) return false;
    bits += w;
    // For one byte, "44" totals 8 bits and passes, while "45" reaches 9 and fails.
    if (bits > typeSize * 8) return false;
  }
  return true;
}

int splitPartCount(std::string_view spec, int typeSize) {
  if (!spec.empty() && spec.front() == '0') return typeSize * 8;
  return static_cast<int>(spec.size());
}

}  // namespace bwx
