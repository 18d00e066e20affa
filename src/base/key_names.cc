/*
 * Translates key names into key codes, and whole scripts of keys into lists of codes. parseKeys
 * cuts a script into quoted text, single characters, hex codes and names, and hands only the names
 * to keyFromName. That searches the sorted table by halves first, then the short unsorted one from
 * end to end. Both lookups share foldedCompare, so the order of kNames and that function must
 * change together.
 */
#include "base/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace bwx {
namespace {

using namespace key;

// In the order of a comparison that folds letters to lower case.
constexpr std::array<ListItem, 64> kNames = {{
    {"(", 0x28},
    {")", 0x29},
    {"*", 0x2A},
    {"+", 0x2B},
    {"-", 0x2D},
    {"<", 0x3C},
    {">", 0x3E},
    {"[", 0x5B},
    {"]", 0x5D},
    {"ALTF1", static_cast<std::int16_t>(ALTF1)},
    {"ALTF10", static_cast<std::int16_t>(ALTF10)},
    {"ALTF2", static_cast<std::int16_t>(ALTF2)},
    {"ALTF3", static_cast<std::int16_t>(ALTF3)},
    {"ALTF4", static_cast<std::int16_t>(ALTF4)},
    {"ALTF5", static_cast<std::int16_t>(ALTF5)},
    {"ALTF6", static_cast<std::int16_t>(ALTF6)},
    {"ALTF7", static_cast<std::int16_t>(ALTF7)},
    {"ALTF8", static_cast<std::int16_t>(ALTF8)},
    {"ALTF9", static_cast<std::int16_t>(ALTF9)},
    {"BACKSPACE", BACKSPACE},
    {"BACKTAB", static_cast<std::int16_t>(BACKTAB)},
    {"CTRLBACKSPACE", CTRLBACKSPACE},
    {"CTRLEND", static_cast<std::int16_t>(CTRLEND)},
    {"CTRLENTER", CTRLENTER},
    {"CTRLF1", static_cast<std::int16_t>(CTRLF1)},
    {"CTRLF10", static_cast<std::int16_t>(CTRLF10)},
    {"CTRLF2", static_cast<std::int16_t>(CTRLF2)},
    {"CTRLF3", static_cast<std::int16_t>(CTRLF3)},
    {"CTRLF4", static_cast<std::int16_t>(CTRLF4)},
    {"CTRLF5", static_cast<std::int16_t>(CTRLF5)},
    {"CTRLF6", static_cast<std::int16_t>(CTRLF6)},
    {"CTRLF7", static_cast<std::int16_t>(CTRLF7)},
    {"CTRLF8", static_cast<std::int16_t>(CTRLF8)},
    {"CTRLF9", static_cast<std::int16_t>(CTRLF9)},
    {"CTRLHOME", static_cast<std::int16_t>(CTRLHOME)},
    {"CTRLLEFT", static_cast<std::int16_t>(CTRLLEFT)},
    {"CTRLPGDOWN", static_cast<std::int16_t>(CTRLPGDOWN)},
    {"CTRLPGUP", static_cast<std::int16_t>(CTRLPGUP)},
    {"CTRLRIGHT", static_cast<std::int16_t>(CTRLRIGHT)},
    {"DEL", static_cast<std::int16_t>(DEL)},
    {"DOWN", static_cast<std::int16_t>(DOWN)},
    {"END", static_cast<std::int16_t>(END)},
    {"ENTER", ENTER},
    {"ESCAPE", ESCAPE},
    {"F1", static_cast<std::int16_t>(F1)},
    {"F10", static_cast<std::int16_t>(F10)},
    {"F2", static_cast<std::int16_t>(F2)},
    {"F3", static_cast<std::int16_t>(F3)},
    {"F4", static_cast<std::int16_t>(F4)},
    {"F5", static_cast<std::int16_t>(F5)},
    {"F6", static_cast<std::int16_t>(F6)},
    {"F7", static_cast<std::int16_t>(F7)},
    {"F8", static_cast<std::int16_t>(F8)},
    {"F9", static_cast<std::int16_t>(F9)},
    {"HOME", static_cast<std::int16_t>(HOME)},
    {"INS", static_cast<std::int16_t>(INS)},
    {"LEFT", static_cast<std::int16_t>(LEFT)},
    {"PGDOWN", static_cast<std::int16_t>(PGDOWN)},
    {"PGUP", static_cast<std::int16_t>(PGUP)},
    {"RIGHT", static_cast<std::int16_t>(RIGHT)},
    {"SHIFTF7", static_cast<std::int16_t>(SHIFTF7)},
    {"SPACE", SPACE},
    {"TAB", TAB},
    {"UP", static_cast<std::int16_t>(UP)},
}};

// Negative, zero or positive like strcmp, without regard to case. A name that is the start of
// another sorts first, so ALTF1 and ALTF10 both stand before ALTF2. Folding to lower case rather
// than upper puts "[" (0x5B) before "a" (0x61), which is why the punctuation leads the table.
int foldedCompare(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, which it does not
    // accept.
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Keys outside the table that scripts still name.
constexpr std::array<ListItem, 13> kExtraNames = {{
    {"CTRLINS", static_cast<std::int16_t>(CTRLINS)},
    {"ALTH", static_cast<std::int16_t>(ALTH)},
    {"ALTI", static_cast<std::int16_t>(ALTI)},
    {"ALTV", static_cast<std::int16_t>(ALTV)},
    {"ALTW", static_cast<std::int16_t>(ALTW)},
    {"ALTM", static_cast<std::int16_t>(ALTM)},
    {"ALTC", static_cast<std::int16_t>(ALTC)},
    {"ALTT", static_cast<std::int16_t>(ALTT)},
    {"ALTX", static_cast<std::int16_t>(ALTX)},
    {"ALTBACKSPACE", static_cast<std::int16_t>(ALTBACKSPACE)},
    {"ALTSHIFTBACKSPACE", static_cast<std::int16_t>(ALTSHIFTBACKSPACE)},
    {"CTRLY", static_cast<std::int16_t>(CTRLY)},
    {"CTRLZ", static_cast<std::int16_t>(CTRLZ)},
}};

}  // namespace

std::optional<KeyCode> keyFromName(std::string_view name) {
  std::size_t lo = 0, hi = kNames.size();
  // The name, if present, lies in lo up to but not including hi. "f1" looks at entries 32
  // (CTRLF8), 48 (F4), 40 (DOWN) and 44, where it matches. An entry out of order could make its
  // neighbours unfindable.
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    int c = foldedCompare(kNames[mid].text, name);
    // Extended codes are negative in the 16-bit value field; the cast restores them, so F1 is
    // stored as -197 and comes back as 0xFF3B.
    if (c == 0) return static_cast<KeyCode>(kNames[mid].value);
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  // This table is not in sorted order (CTRLINS stands before ALTH), so it is read from end to end,
  // and new names can go anywhere in it.
  for (const ListItem& item : kExtraNames)
    if (foldedCompare(item.text, name) == 0) return static_cast<KeyCode>(item.value);
  return std::nullopt;
}

// Only spaces separate words; a tab or line feed becomes part of the word around it. An error
// throws away the keys gathered so far, and an empty script gives an empty list.
std::vector<KeyCode> parseKeys(std::string_view script) {
  std::vector<KeyCode> out;
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] == ' ') {
      ++i;
      continue;
    }
    // A quote counts only at the start of an item and has no escape, so quoted text cannot hold a
    // quote itself. Spaces inside are typed as keys, and '' adds none.
    if (script[i] == '\'') {  // 'text': each character typed
      std::size_t end = script.find('\'', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unterminated quote");
      for (std::size_t j = i + 1; j < end; ++j)
        out.push_back(static_cast<unsigned char>(script[j]));
      // No space is needed after the closing quote: 'ab'F2 gives a, b and F2.
      i = end + 1;
      continue;
    }
    std::size_t end = script.find(' ', i);
    if (end == std::string_view::npos) end = script.size();
    std::string_view word = script.substr(i, end - i);
    i = end;
    // A lone character stands for itself, so "5" is the character 0x35, not the number 5. The
    // unsigned cast keeps a byte such as 0xE9 from widening to 0xFFE9, which would pass for an
    // extended key.
    if (word.size() == 1) {
      out.push_back(static_cast<unsigned char>(word[0]));
      continue;
    }
    // A bare "0x" is too short for this branch and ends as an unknown name. 0xFF44 gives the same
    // code as F10.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
      out.push_back(static_cast<KeyCode>(std::stoul(std::string(word.substr(2)), nullptr, 16)));
      continue;
    }
    auto k = keyFromName(word);
    if (!k) throw std::invalid_argument("unknown key name: " + std::string(word));
    out.push_back(*k);
  }
  return out;
}

}  // namespace bwx
