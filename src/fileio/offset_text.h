#pragma once
// How file offsets and sizes are written on the screen: in 8 hexadecimal
// digits while every offset of the file fits in 32 bits, in as many as the
// file's last offset needs beyond that.

#include <string>

#include "fileio/file_window.h"

namespace bwx {

// Hex digits of the offsets of a file whose last offset is lastOffset: 8 to 16.
int offsetDigits(FileOffset lastOffset);
// Decimal places of the size field that goes with offsetDigits: 9 for the
// 8-digit files (a 10-digit size takes the blank in front of it), else as
// many as the largest size with that many offset digits needs.
int sizeDigits(int offsetDigits);
// Characters an entry of an offset may need: a sign and offsetDigits, and
// never fewer than the 14 of every number prompt.
int offsetFieldWidth(FileOffset lastOffset);
// value in upper-case hex, zero-padded to digits (more when it needs them).
std::string hexOffset(FileOffset value, int digits);

}  // namespace bwx
