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
std::uint16_t keywordHash(std::string_view text);

// One value word of a word setting, known by its hash.
struct IniWord {
  std::uint16_t hash;
  std::int32_t value;
};

// Number settings store 1, 2 or 4 bytes; Choice settings a value word.
enum class IniKind : std::uint8_t { Byte = 1, Word = 2, Long = 4, Choice = 8 };

// One row of the settings table.
struct IniSetting {
  std::uint16_t hash;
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
