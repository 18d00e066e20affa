/*
 * Parses a type word and a number and yields either the bytes to store or the reason there are
 * none. The text is split at its first blank; the word selects a NumberType, and the rest goes to
 * the whole-number or the floating-point encoder. Both encoders end in storedBytes, the one place
 * that applies size and byte order. Faults travel as values in the returned variant, and nothing
 * is kept between calls.
 */
#include "base/typed_value.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/byte_order.h"
#include "base/number_text.h"

namespace bwx {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::vector<std::uint8_t> storedBytes(std::uint64_t bits, const NumberType& type) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(type.size));
  writeLe(bytes.data(), bytes.size(), bits);
  // The bytes are laid down little-endian first, so 1234 (0x04D2) as u16be is written D2 04 and
  // turned into 04 D2.
  if (type.bigEndian) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// A whole number: an optional sign, then decimal or "0x" hex digits, all of
// the text. The magnitude saturates just above 2^64 - 1.
struct WholeNumber {
  bool negative = false;
  std::uint64_t magnitude = 0;
  bool tooBig = false;
};

// Refuses an empty text, a lone sign and any character that is no digit of the radix. Once tooBig
// is set the magnitude is no longer the number typed, so a caller must test tooBig first.
std::optional<WholeNumber> readWhole(std::string_view text) {
  WholeNumber n;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) n.negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  int radix = 10;
  if (text.size() - i > 2 && text[i] == '0' && lower(text[i + 1]) == 'x') radix = 16, i += 2;
  std::uint64_t value = 0;
  std::size_t first = i;
  for (; i < text.size(); ++i) {
    int d = digitValue(text[i]);
    if (d >= radix) return std::nullopt;
    // Tested before multiplying, since the product itself could wrap. The loop goes on after an
    // overflow so that a bad character further along still makes the text no number.
    if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(d)) /
                    static_cast<unsigned>(radix)) {
      n.tooBig = true;
    } else {
      value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
    }
  }
  if (i == first) return std::nullopt;
  n.magnitude = value;
  return n;
}

TypedBytes encodeWhole(const NumberType& type, std::string_view text) {
  auto n = readWhole(text);
  if (!n) return TypedValueFault::NotANumber;
  const int bits = type.size * 8;
  // Shifting a 64-bit value by 64 is undefined, so the full width is a case of its own.
  const std::uint64_t allOnes = bits == 64 ? ~0ull : (1ull << bits) - 1;
  if (n->tooBig) return TypedValueFault::OutOfRange;
  if (type.kind == NumberKind::Unsigned) {
    // "-0" passes and is stored as 0.
    if (n->negative && n->magnitude != 0) return TypedValueFault::OutOfRange;
    if (n->magnitude > allOnes) return TypedValueFault::OutOfRange;
    return storedBytes(n->magnitude, type);
  }
  const std::uint64_t maxPositive = allOnes >> 1;
  if (!n->negative) {
    if (n->magnitude > maxPositive) return TypedValueFault::OutOfRange;
    return storedBytes(n->magnitude, type);
  }
  // The negative side reaches one further: for i8, maxPositive is 127 and -128 still fits.
  if (n->magnitude > maxPositive + 1) return TypedValueFault::OutOfRange;
  // Two's complement cut to the type's width: -2 as i16 becomes 0xFFFE.
  return storedBytes((~n->magnitude + 1) & allOnes, type);
}

TypedBytes encodeFloat(const NumberType& type, std::string_view text) {
  // strtod needs a terminating null, which a string_view does not promise.
  std::string copy(text);
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str() || *end != '\0') return TypedValueFault::NotANumber;
  if (type.size == 8) return storedBytes(std::bit_cast<std::uint64_t>(d), type);
  // A finite number beyond the float range is refused before the cast; infinity and NaN pass this
  // test and are converted.
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    return TypedValueFault::OutOfRange;
  }
  return storedBytes(std::bit_cast<std::uint32_t>(static_cast<float>(d)), type);
}

}  // namespace

std::optional<NumberType> numberTypeNamed(std::string_view word) {
  std::string w = lowered(word);
  if (w == "b") return NumberType{NumberKind::Unsigned, 1, false};
  if (w == "w") return NumberType{NumberKind::Unsigned, 2, false};
  if (w == "d") return NumberType{NumberKind::Unsigned, 4, false};
  if (w == "q") return NumberType{NumberKind::Unsigned, 8, false};
  NumberType type;
  std::string_view rest = w;
  if (rest.empty()) return std::nullopt;
  switch (rest.front()) {
    case 'u': type.kind = NumberKind::Unsigned; break;
    case 'i': type.kind = NumberKind::Signed; break;
    case 'f': type.kind = NumberKind::Float; break;
    default: return std::nullopt;
  }
  rest.remove_prefix(1);
  // The byte order is taken off the end first, so "u32be" leaves "32" for the size.
  if (rest.size() >= 2 &&
      (rest.substr(rest.size() - 2) == "be" || rest.substr(rest.size() - 2) == "le")) {
    type.bigEndian = rest.substr(rest.size() - 2) == "be";
    rest.remove_suffix(2);
  }
  if (rest == "8") type.size = 1;
  else if (rest == "16") type.size = 2;
  else if (rest == "32") type.size = 4;
  else if (rest == "64") type.size = 8;
  else return std::nullopt;
  // This refuses f8 and f16. The next test refuses "u8be", while "u8le" is accepted as plain u8.
  if (type.kind == NumberKind::Float && type.size < 4) return std::nullopt;
  if (type.size == 1 && type.bigEndian) return std::nullopt;
  return type;
}

std::string_view typedValueFaultText(TypedValueFault fault) {
  switch (fault) {
    case TypedValueFault::NoType:
      return "Unknown type (u8 i8 u16 i16 u32 i32 u64 i64 f32 f64, be/le)";
    case TypedValueFault::NoNumber: return "No number after the type";
    case TypedValueFault::NotANumber: return "Not a number";
    case TypedValueFault::OutOfRange: return "The number does not fit the type";
  }
  return "";
}

TypedBytes encodeNumber(const NumberType& type, std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return TypedValueFault::NoNumber;
  return type.kind == NumberKind::Float ? encodeFloat(type, text) : encodeWhole(type, text);
}

TypedBytes encodeTypedValue(std::string_view text) {
  text = trimmed(text);
  // The type is judged before the missing number: "u99" gives NoType, "u32" alone gives NoNumber.
  // Without a blank, substr takes the whole text as the word.
  std::size_t blank = text.find_first_of(" \t");
  auto type = numberTypeNamed(text.substr(0, blank));
  if (!type) return TypedValueFault::NoType;
  if (blank == std::string_view::npos) return TypedValueFault::NoNumber;
  return encodeNumber(*type, text.substr(blank));
}

}  // namespace bwx
