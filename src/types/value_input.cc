#include "types/value_input.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/byte_order.h"
#include "base/number_text.h"
#include "base/text_helpers.h"
#include "types/split_field.h"
#include "types/value_format.h"

namespace bwx {
namespace {

constexpr std::string_view kHexSet = "0123456789abcdefABCDEF";
constexpr std::string_view kSignedSet = "0123456789+-";
constexpr std::string_view kDigitSet = "0123456789";
constexpr std::string_view kFloatSet = "0123456789+-eE.";
constexpr std::string_view kBitSet = "01";
constexpr std::size_t kReplaceClear = 32;

// Overwrite keeps the text and only moves over it; replace starts the
// edit from an empty text and lets Backspace take back the last character.
enum class Mode { Overwrite, Replace };

// How far a numeric rule lets the cursor go: one place is normally kept
// for the terminator; bit-by-bit split fields use every place.
enum class Room { KeepTerminator, Full };

struct NumericRule {
  std::string_view set;
  Mode mode;
  Room room = Room::KeepTerminator;
};

char keyChar(KeyCode key) { return static_cast<char>(key & 0xFF); }

bool inSet(std::string_view set, char c) {
  return c != '\0' && set.find(c) != std::string_view::npos;
}

bool hasRoom(std::uint32_t cursor, std::uint32_t maxLength, Room room) {
  return room == Room::Full ? cursor < maxLength : cursor + 1 < maxLength;
}

std::uint32_t acceptNumeric(const NumericRule& rule, char* text, std::uint32_t cursor,
                            std::uint32_t length, std::uint32_t maxLength, KeyCode key,
                            std::uint32_t keysSoFar) {
  if (isExtendedKey(key)) return cursor;
  if (rule.mode == Mode::Replace && keysSoFar == 0) {
    std::memset(text, 0, kReplaceClear);
    length = cursor = 0;
  }
  if (key == kBackspaceKey) {
    if (rule.mode == Mode::Overwrite) return cursor > 0 ? cursor - 1 : 0;
    if (cursor == length && length > 0) {
      text[cursor - 1] = '\0';
      return cursor - 1;
    }
    return cursor;
  }
  char c = keyChar(key);
  if (!inSet(rule.set, c) || !hasRoom(cursor, maxLength, rule.room)) return cursor;
  text[cursor] = c;
  return cursor + 1;
}

// Reads hexadecimal digits at p; the value keeps its low 64 bits. Null
// when there is no digit.
const char* readHex(const char* p, std::uint64_t& value) {
  if (digitValue(*p) >= 16) return nullptr;
  value = 0;
  for (; digitValue(*p) < 16; ++p)
    value = (value << 4) | static_cast<std::uint64_t>(digitValue(*p));
  return p;
}

// Decimal digits; empty when the number does not fit 64 bits.
std::optional<std::uint64_t> readDecimal(const char* p) {
  std::uint64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const auto digit = static_cast<std::uint64_t>(*p - '0');
    if (v > (UINT64_MAX - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

// The largest number size bytes hold.
std::uint64_t allOnes(std::uint32_t size) {
  return size >= 8 ? UINT64_MAX : (std::uint64_t{1} << (8 * size)) - 1;
}

}  // namespace

std::uint32_t acceptHex(char* text, std::uint32_t cursor, std::uint32_t length,
                        std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                        const char*) {
  return acceptNumeric({kHexSet, Mode::Overwrite}, text, cursor, length, maxLength, key, keysSoFar);
}

std::uint32_t acceptSigned(char* text, std::uint32_t cursor, std::uint32_t length,
                           std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                           const char*) {
  return acceptNumeric({kSignedSet, Mode::Replace}, text, cursor, length, maxLength, key,
                       keysSoFar);
}

std::uint32_t acceptUnsigned(char* text, std::uint32_t cursor, std::uint32_t length,
                             std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                             const char*) {
  return acceptNumeric({kDigitSet, Mode::Replace}, text, cursor, length, maxLength, key, keysSoFar);
}

std::uint32_t acceptFloat(char* text, std::uint32_t cursor, std::uint32_t length,
                          std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                          const char*) {
  return acceptNumeric({kFloatSet, Mode::Replace}, text, cursor, length, maxLength, key, keysSoFar);
}

// The colon between segment and offset is never typed over: ":" jumps
// behind it, and a digit typed on it lands behind it.
std::uint32_t acceptPointer(char* text, std::uint32_t cursor, std::uint32_t length,
                            std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                            const char*) {
  constexpr std::uint32_t kColon = 4;
  if (!isExtendedKey(key) && keyChar(key) == ':') return kColon + 1;
  if (cursor == kColon && inSet(kHexSet, keyChar(key)) && !isExtendedKey(key)) {
    cursor = kColon + 1;
  }
  return acceptNumeric({kHexSet, Mode::Overwrite}, text, cursor, length, maxLength, key, keysSoFar);
}

std::uint32_t acceptSplit(char* text, std::uint32_t cursor, std::uint32_t length,
                          std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                          const char* spec) {
  bool bitByBit = spec != nullptr && spec[0] == '0';
  NumericRule rule = bitByBit ? NumericRule{kBitSet, Mode::Overwrite, Room::Full}
                              : NumericRule{kDigitSet, Mode::Replace};
  return acceptNumeric(rule, text, cursor, length, maxLength, key, keysSoFar);
}

// The dashes of a GUID are never typed over: "-" jumps to the next group,
// and a digit typed on a dash lands behind it.
std::uint32_t acceptGuid(char* text, std::uint32_t cursor, std::uint32_t length,
                         std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                         const char*) {
  auto dash = [](std::uint32_t at) { return at == 8 || at == 13 || at == 18 || at == 23; };
  if (!isExtendedKey(key) && keyChar(key) == '-') {
    for (std::uint32_t at = cursor; at < 36; ++at)
      if (dash(at)) return at + 1;
    return cursor;
  }
  if (!isExtendedKey(key) && key != kBackspaceKey && inSet(kHexSet, keyChar(key)) && dash(cursor))
    ++cursor;
  const std::uint32_t next =
      acceptNumeric({kHexSet, Mode::Overwrite}, text, cursor, length, maxLength, key, keysSoFar);
  // Backspace steps over a dash as well.
  return key == kBackspaceKey && dash(next) && next > 0 ? next - 1 : next;
}

std::uint32_t acceptAnyCharacter(char* text, std::uint32_t cursor, std::uint32_t,
                                 std::uint32_t maxLength, KeyCode key, std::uint32_t, const char*) {
  if (isExtendedKey(key)) return cursor;
  if (key == kBackspaceKey) return cursor > 0 ? cursor - 1 : 0;
  if (cursor >= maxLength) return cursor;  // the editor keeps it inside; never write past
  text[cursor] = keyChar(key);
  return cursor + 1;
}

bool storeHexNumber(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
                    std::string_view) {
  std::uint64_t value = 0;
  readHex(skipBlanks(text), value);
  writeLe(bytes, size, value);
  return true;
}

bool storeHexBytes(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
                   std::string_view) {
  for (std::uint32_t i = 0; i < size; ++i) {
    const int hi = digitValue(text[0]);
    if (hi >= 16) break;
    const int lo = digitValue(text[1]);
    if (lo >= 16) break;
    bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    text += 2;
  }
  return true;
}

// A number fits when the element holds it as a signed or as an unsigned
// number: -128 to 255 for one byte.
bool storeSigned(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
                 std::string_view) {
  const char* p = skipBlanks(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const std::optional<std::uint64_t> v = readDecimal(p);
  if (!v || *v > (negative ? allOnes(size) / 2 + 1 : allOnes(size))) return false;
  writeLe(bytes, size, negative ? 0 - *v : *v);
  return true;
}

// A text without a digit (emptied by the first Backspace) stores 0, as the
// signed rule does.
bool storeUnsigned(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
                   std::string_view) {
  const std::optional<std::uint64_t> v = readDecimal(skipBlanks(text));
  if (!v || *v > allOnes(size)) return false;
  writeLe(bytes, size, *v);
  return true;
}

bool storePointer(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
                  std::string_view) {
  if (size < 4) return true;
  std::uint64_t segment = 0, offset = readLe(bytes, 2);
  const char* p = readHex(skipBlanks(text), segment);
  if (p == nullptr) return true;
  if (*p == ':') readHex(p + 1, offset);
  writeLe(bytes, 2, offset & 0xFFFF);
  writeLe(bytes + 2, 2, segment & 0xFFFF);
  return true;
}

// A number beyond the type's largest does not fit: no infinity can be
// typed, so one read back is an overflow.
bool storeF32(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
              std::string_view) {
  char* end = nullptr;
  float f = std::strtof(text, &end);
  if (end == text || size < 4) return true;
  if (std::isinf(f)) return false;
  writeLe(bytes, 4, std::bit_cast<std::uint32_t>(f));
  return true;
}

bool storeF64(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
              std::string_view) {
  char* end = nullptr;
  double d = std::strtod(text, &end);
  if (end == text || size < 8) return true;
  if (std::isinf(d)) return false;
  writeLe(bytes, 8, std::bit_cast<std::uint64_t>(d));
  return true;
}

bool storeF80(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
              std::string_view) {
  char* end = nullptr;
  long double v = std::strtold(text, &end);
  if (end == text || size < 10) return true;
  if (std::isinf(v)) return false;
  writeExtended(v, bytes);
  return true;
}

bool storeUleb(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
               std::string_view) {
  const std::optional<std::uint64_t> v = readDecimal(skipBlanks(text));
  if (!v || size == 0 || size > 10) return false;
  std::uint64_t rest = *v;
  for (std::uint32_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(rest & 0x7F) | (i + 1 < size ? 0x80 : 0);
    rest >>= 7;
  }
  return rest == 0;
}

bool storeSleb(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
               std::string_view) {
  const char* p = skipBlanks(text);
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const std::optional<std::uint64_t> digits = readDecimal(p);
  if (!digits || size == 0 || size > 10) return false;
  if (*digits > (negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1)) return false;
  const std::int64_t v =
      negative ? static_cast<std::int64_t>(0 - *digits) : static_cast<std::int64_t>(*digits);
  std::int64_t rest = v;
  for (std::uint32_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(rest & 0x7F) | (i + 1 < size ? 0x80 : 0);
    rest >>= 7;  // arithmetic: what is left is 0 or -1 once the value fits
  }
  // It fits when nothing but the sign is left and the last byte's sign bit
  // says the same.
  const bool signBit = (bytes[size - 1] & 0x40) != 0;
  return (rest == 0 && !signBit) || (rest == -1 && signBit);
}

bool storeGuid(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t,
               std::string_view) {
  if (size != 16) return false;
  std::uint8_t b[16] = {};
  int digits = 0;
  for (const char* p = skipBlanks(text); *p != '\0' && *p != ' '; ++p) {
    if (*p == '-') continue;
    const int d = digitValue(*p);
    if (d >= 16 || digits >= 32) return false;
    b[digits / 2] = static_cast<std::uint8_t>(b[digits / 2] << 4 | d);
    ++digits;
  }
  if (digits != 32) return false;
  // As written the groups are big-endian; the first three are stored the
  // other way round.
  std::reverse(b, b + 4);
  std::reverse(b + 4, b + 6);
  std::reverse(b + 6, b + 8);
  std::memcpy(bytes, b, 16);
  return true;
}

bool storeSplit(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                std::string_view spec) {
  int bits = static_cast<int>(size) * 8;
  std::uint64_t value = readLe(bytes, size);
  if (!spec.empty() && spec.front() == '0') {
    // The whole value from its digits, most significant first; a missing
    // digit counts as 0.
    value = 0;
    bool ended = false;
    for (int i = 0; i < bits; ++i) {
      ended = ended || text[i] == '\0';
      value = (value << 1) | ((!ended && text[i] == '1') ? 1u : 0u);
    }
    writeLe(bytes, size, value);
    return true;
  }
  int used = 0;
  for (std::size_t i = 0; i < spec.size(); ++i) {
    int w = splitWidth(spec[i]);
    if (w == 0 || used + w > bits) return true;
    used += w;
    if (i != part) continue;
    int shift = bits - used;
    const std::uint64_t partMax = (w >= 64) ? ~0ull : (1ull << w) - 1;
    const std::optional<std::uint64_t> v = readDecimal(skipBlanks(text));
    if (!v || *v > partMax) return false;  // more than the part's bits hold
    writeLe(bytes, size, (value & ~(partMax << shift)) | (*v << shift));
    return true;
  }
  return true;
}

}  // namespace bwx
