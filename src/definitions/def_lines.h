#pragma once
// The line tools of the definition language: line preparation, the field
// line parser, split specifications, counts, titles and label lookup. The
// compiler reads definition lines only through these; the layout and the
// structure view read what it made of them (compiled_defs.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "types/split_field.h"

namespace bwx {

struct DefText;
struct StructDef;

inline constexpr std::size_t kPreparedMax = 511;
inline constexpr std::size_t kLabelMax = 62;
inline constexpr std::size_t kTypeMax = 31;
inline constexpr std::size_t kCountMax = 255;

// LineBuffer: room for one prepared line. cutInWord tells that the line
// was longer than kPreparedMax and the cut fell inside its last word.
struct LineBuffer {
  std::array<char, kPreparedMax + 1> chars{};
  bool cutInWord = false;
};

// Prepares a raw line: at most 511 characters, cut at the first ";",
// white space trimmed at both ends; a line starting with ":" is empty.
std::string_view prepareText(std::string_view raw, LineBuffer& buf);
// prepareText of line index of the text; nothing past the last line.
std::optional<std::string_view> prepareLine(const DefText& dt, int index, LineBuffer& buf);

enum class LineKind { Empty, Remark, Title, Field };
LineKind lineKind(std::string_view prepared);
bool isRemarkLine(std::string_view prepared);

// FieldLine: the words of a field line. A word over its limit (label 62,
// type 31, count 255) is kept cut to the limit and flagged; so is the
// word that a cut line ended in the middle of. A cut label labels
// nothing; the compiler refuses a cut type, count or embedded title.
struct FieldLine {
  std::string_view label, type, count, text;
  bool labelCut = false, typeCut = false, countCut = false, textCut = false;
};
enum class LastWordCut { No, Yes };
FieldLine parseFieldLine(std::string_view prepared, LastWordCut cut = LastWordCut::No);
inline FieldLine parseFieldLine(std::string_view prepared, const LineBuffer& buf) {
  return parseFieldLine(prepared, buf.cutInWord ? LastWordCut::Yes : LastWordCut::No);
}

// A count word that is one whole number (decimal, 0x hex, leading-0
// octal) and fits 32 bits; nothing otherwise.
std::optional<std::uint32_t> parseCountNumber(std::string_view count);
inline bool startsWithDigit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// Tabs expanded to multiples of 8 (up to 511 columns), runs of blanks made one.
std::string normaliseTitle(std::string_view text);
// Equal under the program's upper-case table.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The first line from def's bodyStart up to limit - 1 whose label equals
// name ignoring case; -1 when none.
int findLabelLine(const DefText& dt, std::string_view name, const StructDef& def, int limit);

}  // namespace bwx
