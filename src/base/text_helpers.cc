#include "base/text_helpers.h"

#include <array>
#include <cstring>
#include <utility>

namespace bwx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr std::array<std::uint8_t, 256> makeUpperTable() {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (int i = 'a'; i <= 'z'; ++i) t[i] = static_cast<std::uint8_t>(i - 0x20);
  // Code page 866: the Cyrillic lower case in two runs.
  for (int i = 0xA0; i <= 0xAF; ++i) t[i] = static_cast<std::uint8_t>(i - 0x20);
  for (int i = 0xE0; i <= 0xEF; ++i) t[i] = static_cast<std::uint8_t>(i - 0x50);
  return t;
}

constexpr std::array<std::uint8_t, 256> kUpperCase = makeUpperTable();

}  // namespace

bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skipBlanks(const char* text) {
  while (isWhite(*text)) ++text;
  return text;
}

void squeezeBlanks(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    if (*in == ' ' && out > text && out[-1] == ' ') continue;
    *out++ = *in;
  }
  *out = '\0';
}

char* trimLine(char* text) {
  if (char* semi = std::strchr(text, ';')) *semi = '\0';
  std::size_t n = std::strlen(text);
  while (n > 0 && isWhite(text[n - 1])) text[--n] = '\0';
  while (isWhite(*text)) ++text;
  if (*text == ':') *text = '\0';
  return text;
}

char* nextWord(char* text, int flags) {
  if (flags & kPastCurrent) text += std::strlen(text) + 1;
  while (isWhite(*text)) ++text;
  if (flags & kEndAtWhite) {
    char* end = text;
    while (*end && !isWhite(*end)) ++end;
    *end = '\0';
  }
  return text;
}

void blankNuls(char* buffer, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (buffer[i] == '\0') buffer[i] = ' ';
}

void expandTabs(const char* source, char* destination, std::size_t n) {
  std::memset(destination, ' ', n);
  std::size_t col = 0;
  for (; *source && col < n; ++source) {
    if (*source == '\t') {
      col = (col / 8 + 1) * 8;
      if (col > n) col = n;
    } else {
      destination[col++] = *source;
    }
  }
  destination[col] = '\0';
}

void hexBytes(const std::uint8_t* bytes, char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    text[2 * i] = kHexDigits[bytes[i] >> 4];
    text[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
  }
}

void hexBytesReversed(const std::uint8_t* bytes, char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = bytes[n - 1 - i];
    text[2 * i] = kHexDigits[b >> 4];
    text[2 * i + 1] = kHexDigits[b & 0x0F];
  }
}

int hexDigitValue(char c) {
  int code = static_cast<unsigned char>(c);
  if (code > 0x40) return (code & ~0xA0) - 55;
  return code - 0x30;
}

void swapBytes(std::uint8_t* a, std::uint8_t* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

std::uint8_t upperCase(std::uint8_t c) { return kUpperCase[c]; }

}  // namespace bwx
