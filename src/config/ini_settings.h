#pragma once
// The settings of the initialisation file: keywordHash, the rows of a
// settings table and applying one setting line to them.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace bwx {

// A keyword's 16-bit hash: the text taken as little-endian 16-bit words
// (an odd last character with a zero high byte), word k of n rotated right
// by (n - 1 - k) mod 16 places, all of them exclusive-ored.
constexpr std::uint16_t keywordHash(std::string_view text) {
  const std::size_t n = (text.size() + 1) / 2;
  std::uint16_t hash = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned lo = static_cast<unsigned char>(text[2 * k]);
    const unsigned hi = 2 * k + 1 < text.size() ? static_cast<unsigned char>(text[2 * k + 1]) : 0;
    const unsigned word = lo | hi << 8;
    const unsigned r = (n - 1 - k) % 16;
    hash ^= static_cast<std::uint16_t>((word >> r | word << (16 - r)) & 0xFFFF);
  }
  return hash;
}

// A keyword or value word of the file, upper case, with its hash worked out
// when the program is compiled. A word is matched by its text first; any
// other word with the same hash is taken for it too, as files written for
// earlier versions of the program rely on.
struct IniName {
  std::string_view text;
  std::uint16_t hash;
  consteval IniName(const char* word) : text(word), hash(keywordHash(word)) {}
};

// One value word of a word setting.
struct IniWord {
  IniName name;
  std::int32_t value;
};

// Number settings store 1, 2 or 4 bytes; Choice settings a value word.
enum class IniKind : std::uint8_t { Byte = 1, Word = 2, Long = 4, Choice = 8 };

// One row of the settings table. A keyword whose hash had to be found by
// a search for a word of that hash has a readable name as well, which is
// matched by its text only (its own hash may be another row's).
struct IniSetting {
  IniName keyword;
  std::string_view readable;
  IniKind kind;
  std::uint32_t minimum = 0, maximum = 0;  // number settings
  std::span<const IniWord> words;          // Choice settings
  std::function<void(std::uint32_t)> store;
};

// The outcome of one setting line.
enum class IniError { None, InvalidKeyword, SyntaxError, IllegalValue };
std::string_view iniErrorText(IniError e);

// Applies one trimmed, non-empty line; a line with an error changes nothing.
IniError applyIniLine(const std::vector<IniSetting>& table, std::string_view line);

}  // namespace bwx
