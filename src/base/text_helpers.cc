/*
 * Cuts, pads and converts short texts without consulting the locale. Trimming edits the caller's
 * buffer, tab expansion builds a new string, and the hexadecimal writers fill a buffer the caller
 * provides. Upper-casing is a lookup in a table computed at compile time.
 */
#include "base/text_helpers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bwx {
namespace {

constexpr std::size_t kTabStop = 8;

constexpr std::array<std::uint8_t, 256> makeUpperTable() {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (int i = 'a'; i <= 'z'; ++i) t[i] = static_cast<std::uint8_t>(i - 0x20);
  // Code page 866: the Cyrillic lower case in two runs.
  for (int i = 0xA0; i <= 0xAF; ++i) t[i] = static_cast<std::uint8_t>(i - 0x20);
  // 0xE0 becomes 0x90 and 0xEF becomes 0x9F.
  for (int i = 0xE0; i <= 0xEF; ++i) t[i] = static_cast<std::uint8_t>(i - 0x50);
  return t;
}

constexpr std::array<std::uint8_t, 256> kUpperCase = makeUpperTable();

}  // namespace

const char* skipBlanks(const char* text) {
  while (isWhite(*text)) ++text;
  return text;
}

char* trimLine(char* text) {
  // Cutting first turns the blanks before the semicolon into trailing ones: "ab ; note" gives
  // "ab".
  if (char* semi = std::strchr(text, ';')) *semi = '\0';
  std::size_t n = std::strlen(text);
  while (n > 0 && isWhite(text[n - 1])) text[--n] = '\0';
  while (isWhite(*text)) ++text;
  if (*text == ':') *text = '\0';
  return text;
}

std::string expandTabs(std::string_view text, std::size_t limit) {
  // Most texts have no tab: they are only cut.
  if (text.find('\t') == std::string_view::npos) return std::string(text.substr(0, limit));
  std::string out;
  out.reserve(std::min(text.size(), limit));
  for (char c : text) {
    if (out.size() >= limit) break;
    // At column 5 a tab gives 8 - 5 = 3 blanks, at column 8 a full 8; the second bound keeps the
    // last tab within limit.
    if (c == '\t') out.append(std::min(kTabStop - out.size() % kTabStop, limit - out.size()), ' ');
    else out.push_back(c);
  }
  return out;
}

// Writes no terminating null; text needs room for 2 * n characters.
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

std::uint8_t upperCase(std::uint8_t c) { return kUpperCase[c]; }

}  // namespace bwx
