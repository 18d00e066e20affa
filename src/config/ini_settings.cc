#include "config/ini_settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/number_text.h"

namespace bwx {
namespace {

bool isKeywordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void skipBlanks(std::string_view line, std::size_t& i) {
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
}

// The run of letters and digits at i, upper-cased; i moves past it.
std::string readWord(std::string_view line, std::size_t& i) {
  std::string word;
  for (; i < line.size() && isKeywordChar(line[i]); ++i)
    word.push_back(static_cast<char>(line[i] >= 'a' && line[i] <= 'z' ? line[i] - 32 : line[i]));
  return word;
}

// The setting the keyword names: by its text first, then by its hash.
const IniSetting* findSetting(const std::vector<IniSetting>& table, std::string_view word) {
  for (const IniSetting& s : table)
    if (word == s.keyword.text || (!s.readable.empty() && word == s.readable)) return &s;
  const std::uint16_t hash = keywordHash(word);
  for (const IniSetting& s : table)
    if (hash != 0 && s.keyword.hash == hash) return &s;
  return nullptr;
}

const IniWord* findWord(std::span<const IniWord> words, std::string_view word) {
  for (const IniWord& w : words)
    if (word == w.name.text) return &w;
  const std::uint16_t hash = keywordHash(word);
  for (const IniWord& w : words)
    if (hash != 0 && w.name.hash == hash) return &w;
  return nullptr;
}

// An optional sign, then decimal, "0x" hexadecimal or leading-0 octal
// digits, read the way strtoul reads them: no digits read as 0 with i left
// where it was. A negative number other than 0 and a number beyond 32 bits
// come back as the largest value, above every setting's maximum, so
// neither can wrap round into range.
std::uint32_t readNumber(std::string_view line, std::size_t& i) {
  constexpr std::uint32_t kTooBig = std::numeric_limits<std::uint32_t>::max();
  std::size_t j = i;
  bool negative = false;
  if (j < line.size() && (line[j] == '+' || line[j] == '-')) negative = line[j++] == '-';
  const int radix = readRadixPrefix(line, j);
  const std::size_t digits = j;
  const std::uint64_t value = readDigits(line, j, radix, kTooBig + 1ULL);
  if (j == digits) return 0;
  i = j;
  if (value > kTooBig || (negative && value != 0)) return kTooBig;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string_view iniErrorText(IniError e) {
  switch (e) {
    case IniError::InvalidKeyword: return "invalid keyword";
    case IniError::SyntaxError: return "syntax error";
    case IniError::IllegalValue: return "illegal value";
    case IniError::None: break;
  }
  return {};
}

IniError applyIniLine(const std::vector<IniSetting>& table, std::string_view line) {
  std::size_t i = 0;
  const IniSetting* row = findSetting(table, readWord(line, i));
  if (row == nullptr) return IniError::InvalidKeyword;
  skipBlanks(line, i);
  if (i >= line.size() || line[i] != '=') return IniError::SyntaxError;
  ++i;
  skipBlanks(line, i);
  if (row->kind == IniKind::Choice) {
    const IniWord* w = findWord(row->words, readWord(line, i));
    if (w == nullptr) return IniError::IllegalValue;
    row->store(static_cast<std::uint32_t>(w->value) & 0xFFFF);
    return IniError::None;
  }
  const std::uint32_t value = readNumber(line, i);
  if (value < row->minimum || value > row->maximum) return IniError::IllegalValue;
  skipBlanks(line, i);
  if (i != line.size()) return IniError::SyntaxError;
  row->store(value);
  return IniError::None;
}

}  // namespace bwx
