/*
 * Appends JSON strings and integers to a caller's text. Both integer forms reduce to a sign and a
 * magnitude for appendDigits, which alone decides between number and string.
 */
#include "batch/json_text.h"

#include <charconv>
#include <cstdio>

namespace bwx {

void appendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  appendJsonEscaped(out, bytes);
  out += '"';
}

void appendJsonEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A run that needs no escape goes out in one append.
    std::size_t run = i;
    while (run < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[run]);
      if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') break;
      ++run;
    }
    out.append(bytes.data() + i, run - i);
    // With no byte left to escape, bytes[run] would lie past the end.
    if (run == bytes.size()) break;
    i = run + 1;
    const char ch = bytes[run];
    const auto b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
}

namespace {

void appendDigits(std::string& out, bool negative, std::uint64_t magnitude) {
  // Holds a sign and the 20 digits of the largest uint64, so to_chars cannot run out of room.
  char digits[24];
  char* at = digits;
  if (negative) *at++ = '-';
  at = std::to_chars(at, digits + sizeof digits, magnitude).ptr;
  // 9007199254740992 stays a number; 9007199254740993 is quoted, sign included if negative.
  const bool exact = magnitude <= kJsonExactLimit;
  if (!exact) out += '"';
  out.append(digits, static_cast<std::size_t>(at - digits));
  if (!exact) out += '"';
}

}  // namespace

void appendJsonUnsigned(std::string& out, std::uint64_t value) { appendDigits(out, false, value); }

void appendJsonSigned(std::string& out, std::int64_t value) {
  // The magnitude of the most negative value is one more than any int64.
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  // For -5 the cast gives 2^64 - 5, its complement 4, and adding one 5.
  appendDigits(out, value < 0, magnitude);
}

}  // namespace bwx
