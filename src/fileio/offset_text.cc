/*
 * Works out field widths from a file's last offset and formats offsets to a given width.
 */
#include "fileio/offset_text.h"

#include <algorithm>
#include <cstdio>

namespace bwx {

int offsetDigits(FileOffset lastOffset) {
  int digits = 1;
  // One digit per 4 bits: 0x1FFFFFFFF needs 9, while 0xFF needs 2 and is raised to 8.
  for (FileOffset v = lastOffset >> 4; v != 0; v >>= 4) ++digits;
  return std::max(digits, 8);
}

int sizeDigits(int offsetDigits) {
  if (offsetDigits <= 8) return 9;
  // The largest size is 16^digits, or the largest file there can be.
  const FileOffset largest =
      offsetDigits >= 16 ? kMaxFileSize : FileOffset{1} << (4 * offsetDigits);
  // For 9 offset digits largest is 16^9 = 68719476736, which takes 11 places.
  int places = 1;
  for (FileOffset v = largest / 10; v != 0; v /= 10) ++places;
  return places;
}

int offsetFieldWidth(FileOffset lastOffset) { return std::max(14, offsetDigits(lastOffset) + 1); }

std::string hexOffset(FileOffset value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*lX", digits, static_cast<unsigned long>(value));
  return text;
}

}  // namespace bwx
