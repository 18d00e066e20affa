// promptNumber and the number reading behind it (declared in line_editor.h).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

#include "base/number_text.h"
#include "base/text_helpers.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/line_editor.h"

namespace bwx {
namespace {

// The least inner width of the box, in columns; promptNumber widens it for a longer line.
constexpr int kPromptWidth = 58;
constexpr std::size_t kPromptBuffer = 96;
// Beyond every file offset; digits past it cannot bring a number back in range.
constexpr std::uint64_t kSaturated = std::numeric_limits<std::int64_t>::max();

enum class Verdict { Accepted, Invalid, OutOfRange };

// Once the result is known not to be negative, value is set, even if a limit then refuses it; an
// Invalid text leaves it alone. A signed text counts from p.initial: with 0x40 there and radix 16,
// "+10" gives 64 + 16 = 80.
Verdict judge(const NumberPrompt& p, std::string_view text, std::uint64_t& value) {
  std::optional<std::int64_t> n = parsePromptNumber(text, p.parseRadix);
  if (!n) return Verdict::Invalid;
  std::int64_t v = *n;
  // A result below 0 or past 63 bits is out of range, never wrapped into it.
  if (!text.empty() && (text[0] == '+' || text[0] == '-') &&
      (p.initial > kSaturated ||
       __builtin_add_overflow(v, static_cast<std::int64_t>(p.initial), &v)))
    return Verdict::OutOfRange;
  // From 0x40, "-50" in radix 16 gives 64 - 80 = -16; the cast below would turn that into a huge
  // offset.
  if (v < 0) return Verdict::OutOfRange;
  value = static_cast<std::uint64_t>(v);
  if (value < p.min || value > p.max) return Verdict::OutOfRange;
  return Verdict::Accepted;
}

// Pads to 8 digits, or to as many as p.max has: with a p.max of 0x123456789 the value 0x40 comes
// out as 000000040.
std::string offsetText(std::uint64_t value, const NumberPrompt& p) {
  std::string digits = formatInRadix(value, 16);
  const std::size_t width = std::max<std::size_t>(8, formatInRadix(p.max, 16).size());
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  for (char& ch : digits) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return digits;
}

// The form of text as parsePromptNumber reads it: "hex 40", "decimal 64",
// "cursor + hex 20"; empty where the text is no number.
std::string formOf(std::string_view text, int radix) {
  // i passes blanks, sign, "#" and prefix in the same order as in parsePromptNumber. A change to
  // one needs the same in the other, or the line would describe another reading than the one
  // accepted.
  std::size_t i = 0;
  while (i < text.size() && isWhite(text[i])) ++i;
  std::string form;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    form = std::string("cursor ") + text[i++] + " ";
  if (i < text.size() && text[i] == '#') {
    radix = 10;
    ++i;
  }
  radix = readRadixPrefix(text, i, radix);
  std::string digits(text.substr(i));
  if (radix == 16)
    for (char& ch : digits) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  form += radix == 16 ? "hex " : radix == 8 ? "octal " : "decimal ";
  return form + digits;
}

}  // namespace

// An Invalid text leaves first, so formOf only sees text that parses. The empty text parses as 0
// and has no form to show, hence its own answer.
std::string offsetReading(const NumberPrompt& p, std::string_view text) {
  std::uint64_t value = 0;
  const Verdict v = judge(p, text, value);
  if (v == Verdict::Invalid) return "Not an offset: hex digits, #decimal, +/- from the cursor";
  if (text.find_first_not_of(" \t") == std::string_view::npos)
    return "Nothing typed: offset " + offsetText(value, p);
  const std::string form = formOf(text, p.parseRadix);
  // judge gives back only the sum, so the signed number is parsed again to tell which end was
  // missed: from 0x40, "-50" steps back 80 where only 64 are there.
  const std::optional<std::int64_t> n = parsePromptNumber(text, p.parseRadix);
  if (v == Verdict::OutOfRange) {
    const bool below = n && (*n < 0 && (text.find('-') != std::string_view::npos) &&
                             static_cast<std::uint64_t>(-*n) > p.initial);
    return "Read as " + form + ": " +
           (below ? std::string("before the first offset")
                  : "past the last offset " + offsetText(p.max, p));
  }
  return "Read as " + form + " = offset " + offsetText(value, p);
}

// Nothing may follow the digits: "-40" in radix 16 gives -64, "#64" gives 64, and "40 " is
// refused. Empty text counts as 0, blanks alone do not.
std::optional<std::int64_t> parsePromptNumber(std::string_view text, int radix) {
  std::size_t i = 0;
  while (i < text.size() && isWhite(text[i])) ++i;
  bool negative = false;
  // A "+" leaves no trace in the result, which is why judge looks for the sign in the text itself.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // "#" marks a decimal number whatever the prompt's own radix.
  if (i < text.size() && text[i] == '#') {
    radix = 10;
    ++i;
  }
  radix = readRadixPrefix(text, i, radix);
  const std::size_t digitsStart = i;
  const auto value = static_cast<std::int64_t>(readDigits(text, i, radix, kSaturated));
  // No digits at all: nothing was read, so the whole text is left over.
  if (i == digitsStart) return text.empty() ? std::optional<std::int64_t>(0) : std::nullopt;
  if (i < text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string formatInRadix(std::uint64_t value, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  std::string digits;
  // The body runs once even for 0, which gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % radix]);
    value /= static_cast<std::uint64_t>(radix);
  } while (value != 0);
  return digits;
}

std::optional<std::uint64_t> promptNumber(Console& c, const NumberPrompt& p) {
  std::string text = formatInRadix(p.initial, p.showRadix);
  char prompt[kPromptBuffer];
  std::snprintf(prompt, sizeof prompt, p.format, text.c_str(), static_cast<unsigned long>(p.min),
                static_cast<unsigned long>(p.max));
  const std::string_view lines[] = {prompt, ""};
  const int height = p.showsReading ? 2 : 1;
  // Wide offsets make a longer line; the box grows with it.
  const int width = std::max(kPromptWidth, static_cast<int>(lines[0].size()) + 2);
  c.screen.openWindow(height, width,
                      c.screen.buildBox(height, width, "", 'C', "", 'C', height, lines, 'L'),
                      c.colours[Role::Dialog], -3);
  // The box has 2 rows and 4 columns of margin and frame before its text and opens 3 rows above
  // centre, so this is the row of the first line and centreCol(width) its first column.
  const int row = c.screen.centreRow(height) - 3;
  const int col = c.screen.centreCol(width) + p.fieldOffset;
  // The line under the field says how what is typed is read, key by key.
  std::function<void(std::string_view)> reading;
  if (p.showsReading)
    reading = [&c, &p, row, left = c.screen.centreCol(width), width](std::string_view typed) {
      c.screen.putLine(row + 1, left, offsetReading(p, typed), width, ' ', c.colours[Role::Dialog]);
    };
  std::uint64_t value = 0;
  int status = -1;
  // A status below 0 asks again with the text as it stands; 0 from editLine gives up, and an
  // accepted number keeps the positive status that ends the loop.
  while (status < 0) {
    status = editLine(c, row, col, text, p.fieldWidth, p.allowed, c.colours[Role::InputField],
                      c.colours[Role::Dialog], reading);
    if (status == 0) break;
    switch (judge(p, text, value)) {
      case Verdict::Accepted: break;
      case Verdict::Invalid:
        status = -9;
        showMessage(c, msg::InvalidValue);
        break;
      case Verdict::OutOfRange:
        status = -8;
        showMessage(c, msg::OutOfRange);
        break;
    }
  }
  c.screen.closeWindow();
  if (status == 0) return std::nullopt;
  return value;
}

}  // namespace bwx
