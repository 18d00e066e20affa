/*
 * Reads the same leading bytes as a number of data types and gives, for each type, a name, a text
 * and the count of bytes it took. inspectAll calls inspectRow once per kind. inspectRow looks up
 * the kind's size in kShapes: size 0 goes to variableText, number kinds go by the NumberType from
 * inspectorRowNumberType to wholeText or floatText, and the remaining kinds are handled in its
 * switch. The integer value of InspectorRowKind ties this together, since the table, the
 * arithmetic on number kinds and the loop all rely on its order.
 */
#include "inspector/inspector_rows.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "base/byte_order.h"
#include "platform/glyphs.h"
#include "types/value_format.h"

namespace bwx {

namespace {

struct RowShape {
  std::string_view name;
  int size;  // fixed byte count, 0 for the rows of variable length
};

// Indexed by the kind's integer value, so a row added or moved here needs the same change in
// InspectorRowKind. The first 18 rows must also keep their order, because inspectorRowNumberType
// works out size, sign and byte order from the position alone.
constexpr RowShape kShapes[kInspectorRowCount] = {
    {"U8", 1},     {"I8", 1},     {"U16 LE", 2},   {"U16 BE", 2},   {"I16 LE", 2},  {"I16 BE", 2},
    {"U32 LE", 4}, {"U32 BE", 4}, {"I32 LE", 4},   {"I32 BE", 4},   {"U64 LE", 8},  {"U64 BE", 8},
    {"I64 LE", 8}, {"I64 BE", 8}, {"F32 LE", 4},   {"F32 BE", 4},   {"F64 LE", 8},  {"F64 BE", 8},
    {"Bits", 1},   {"Unix32", 4}, {"Unix64", 8},   {"DOS date", 4}, {"ULEB128", 0}, {"SLEB128", 0},
    {"CP437", 1},  {"UTF-8", 0},  {"UTF-16LE", 0},
};

const RowShape& shape(InspectorRowKind kind) { return kShapes[static_cast<int>(kind)]; }

std::string wholeText(std::uint64_t raw, const NumberType& t) {
  // The longest results, such as -9223372036854775808, take 20 characters and the terminator.
  char text[32];
  if (t.kind == NumberKind::Signed) {
    std::snprintf(text, sizeof text, "%" PRId64, signExtend(raw, t.size));
  } else {
    std::snprintf(text, sizeof text, "%" PRIu64, raw);
  }
  return text;
}

// std::to_chars gives the shortest text that reads back to the same value. The four-byte case
// stays a float for that reason: widened to double, 0.1f would show as 0.10000000149011612.
std::string floatText(std::uint64_t raw, int size) {
  char text[64];
  std::to_chars_result r =
      size == 4 ? std::to_chars(text, text + sizeof text,
                                std::bit_cast<float>(static_cast<std::uint32_t>(raw)))
                : std::to_chars(text, text + sizeof text, std::bit_cast<double>(raw));
  // to_chars writes no terminator, so the end has to come from r.ptr.
  return std::string(text, r.ptr);
}

std::string bitsText(std::uint8_t b) {
  std::string text(8, '0');
  for (int i = 0; i < 8; ++i) {
    // The highest bit comes first: 0x05 gives 00000101.
    if (b & (0x80 >> i)) text[static_cast<std::size_t>(i)] = '1';
  }
  return text;
}

// A LEB128 number: its value bits and its length; none when the bytes end
// before its last byte or it runs past ten bytes.
struct Leb {
  std::uint64_t bits = 0;
  std::size_t length = 0;
  // Seven for each byte read, the last one included, so it is also the position just above the
  // number's top bit; variableText extends the sign from there.
  int shift = 0;
};

std::optional<Leb> readLeb(const std::uint8_t* bytes, std::size_t available) {
  Leb leb;
  for (std::size_t i = 0; i < std::min<std::size_t>(available, kInspectorBytes); ++i) {
    // The lowest seven bits come first: C8 03 gives 72 + (3 << 7) = 456. The tenth byte is shifted
    // by 63, so only its lowest bit is kept. Shifting a 64-bit value by 64 or more would be
    // undefined, hence the test.
    if (leb.shift < 64) leb.bits |= static_cast<std::uint64_t>(bytes[i] & 0x7F) << leb.shift;
    leb.shift += 7;
    if ((bytes[i] & 0x80) == 0) {
      leb.length = i + 1;
      return leb;
    }
  }
  return std::nullopt;
}

std::string lengthNote(std::string text, std::size_t length) {
  return text + " (" + std::to_string(length) + (length == 1 ? " byte)" : " bytes)");
}

std::string codePointText(char32_t cp, std::size_t length) {
  char text[32];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  std::string out;
  int glyph = cp437FromCodePoint(cp);
  // Without a positive glyph number the text starts at U+.
  if (glyph > 0) out = std::string(1, static_cast<char>(glyph)) + " ";
  return lengthNote(out + text, length);
}

// The UTF-8 character that starts at bytes: its code point and length, or
// none for a byte that starts no valid sequence (overlong forms and
// surrogates included).
std::optional<std::pair<char32_t, std::size_t>> readUtf8(const std::uint8_t* b, std::size_t n) {
  if (n == 0) return std::nullopt;
  if (b[0] < 0x80) return std::pair{static_cast<char32_t>(b[0]), std::size_t{1}};
  std::size_t length;
  // least is the smallest code point that needs this length; a smaller result is an overlong form.
  // C0 80 decodes to 0, below 0x80, and is refused.
  char32_t cp, least;
  if ((b[0] & 0xE0) == 0xC0) length = 2, cp = b[0] & 0x1Fu, least = 0x80;
  else if ((b[0] & 0xF0) == 0xE0) length = 3, cp = b[0] & 0x0Fu, least = 0x800;
  else if ((b[0] & 0xF8) == 0xF0) length = 4, cp = b[0] & 0x07u, least = 0x10000;
  else return std::nullopt;
  if (n < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((b[i] & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b[i] & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::pair{cp, length};
}

std::optional<std::string> utf8Text(const std::uint8_t* b, std::size_t n) {
  if (n == 0) return std::nullopt;
  auto c = readUtf8(b, n);
  // A sequence cut short by the end of the bytes gives no character either, so it also reads as
  // invalid.
  if (!c) return std::string("invalid");
  return codePointText(c->first, c->second);
}

std::optional<std::string> utf16Text(const std::uint8_t* b, std::size_t n) {
  if (n < 2) return std::nullopt;
  const auto unit = static_cast<char32_t>(readLe(b, 2));
  if (unit < 0xD800 || unit > 0xDFFF) return codePointText(unit, 2);
  // A low surrogate cannot come first.
  if (unit >= 0xDC00) return std::string("invalid");
  // A high surrogate whose partner lies past the end is cut, not wrong, so the row stays without a
  // value.
  if (n < 4) return std::nullopt;
  const auto low = static_cast<char32_t>(readLe(b + 2, 2));
  if (low < 0xDC00 || low > 0xDFFF) return std::string("invalid");
  // Each surrogate carries ten bits: 3D D8 00 DE holds D83D and DE00, which gives 0x10000 + 0xF400
  // + 0x200 = 0x1F600.
  return codePointText(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4);
}

std::optional<std::string> variableText(InspectorRowKind kind, const std::uint8_t* bytes,
                                        std::size_t available, std::size_t& size) {
  if (kind == InspectorRowKind::Utf8 || kind == InspectorRowKind::Utf16Le) {
    auto text =
        kind == InspectorRowKind::Utf8 ? utf8Text(bytes, available) : utf16Text(bytes, available);
    // The text itself marks the failure; codePointText cannot produce the same word, as its result
    // contains U+. On failure size keeps the caller's value, which is 0 from inspectRow.
    if (text && *text != "invalid") {
      size = kind == InspectorRowKind::Utf8 ? readUtf8(bytes, available)->second
                                            : (readLe(bytes, 2) >= 0xD800 ? 4 : 2);
    }
    return text;
  }
  auto leb = readLeb(bytes, available);
  if (!leb) {
    // Ten bytes with the high bit set are no number at all; fewer are a
    // number cut by the end of the file.
    return available >= kInspectorBytes ? std::optional<std::string>("invalid") : std::nullopt;
  }
  size = leb->length;
  if (kind == InspectorRowKind::Uleb128) return lengthNote(std::to_string(leb->bits), leb->length);
  std::int64_t value = static_cast<std::int64_t>(leb->bits);
  // Bit 0x40 of the last byte is the sign, and all bits from shift upwards are then set: 80 7F
  // gives 16256 with shift 14 and becomes -128. After ten bytes shift is 70 and bit 63 is already
  // filled from the data, so nothing is left to extend.
  if (leb->shift < 64 && (bytes[leb->length - 1] & 0x40)) {
    value = static_cast<std::int64_t>(leb->bits | (~0ull << leb->shift));
  }
  return lengthNote(std::to_string(value), leb->length);
}

}  // namespace

// The view points at a string literal in kShapes and stays valid for the whole run.
std::string_view inspectorRowName(InspectorRowKind kind) { return shape(kind).name; }

std::optional<NumberType> inspectorRowNumberType(InspectorRowKind kind) {
  const int k = static_cast<int>(kind);
  if (k <= static_cast<int>(InspectorRowKind::I64Be)) {
    static constexpr int kSizes[] = {1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 8, 8, 8, 8};
    NumberType t;
    t.size = kSizes[k];
    // From U16 LE on, the kinds come in groups of four: unsigned little and big endian, then
    // signed little and big endian. I32 BE is 9, so (9 - 2) % 4 = 3 makes it signed and (9 - 2) %
    // 2 = 1 big endian.
    t.kind = (k < 2 ? k == 1 : (k - 2) % 4 >= 2) ? NumberKind::Signed : NumberKind::Unsigned;
    t.bigEndian = k >= 2 && (k - 2) % 2 == 1;
    return t;
  }
  if (k <= static_cast<int>(InspectorRowKind::F64Be)) {
    // f runs from 0 to 3 over F32 LE, F32 BE, F64 LE and F64 BE.
    const int f = k - static_cast<int>(InspectorRowKind::F32Le);
    return NumberType{NumberKind::Float, f < 2 ? 4 : 8, f % 2 == 1};
  }
  return std::nullopt;
}

InspectorRow inspectRow(InspectorRowKind kind, const std::uint8_t* bytes, std::size_t available) {
  InspectorRow row{kind, shape(kind).name, std::nullopt, 0};
  const int size = shape(kind).size;
  if (size == 0) {
    row.value = variableText(kind, bytes, available, row.size);
    return row;
  }
  // Too few bytes leave the row with its name, no value and size 0.
  if (available < static_cast<std::size_t>(size)) return row;
  row.size = static_cast<std::size_t>(size);
  if (auto type = inspectorRowNumberType(kind)) {
    const auto n = static_cast<std::size_t>(size);
    const std::uint64_t raw = type->bigEndian ? readBe(bytes, n) : readLe(bytes, n);
    row.value = type->kind == NumberKind::Float ? floatText(raw, size) : wholeText(raw, *type);
    return row;
  }
  switch (kind) {
    case InspectorRowKind::Bits: row.value = bitsText(bytes[0]); break;
    case InspectorRowKind::Unix32:
      row.value = formatEpochSeconds(static_cast<std::uint32_t>(readLe(bytes, 4)));
      break;
    case InspectorRowKind::Unix64: row.value = formatEpochSeconds64(readLe(bytes, 8)); break;
    case InspectorRowKind::DosDateTime:
      row.value = formatPackedDate(static_cast<std::uint16_t>(readLe(bytes, 2)),
                                   static_cast<std::uint16_t>(readLe(bytes + 2, 2)));
      break;
    // The raw byte becomes a string of length one, even when it is zero.
    case InspectorRowKind::Cp437: row.value = std::string(1, static_cast<char>(bytes[0])); break;
    default: break;
  }
  return row;
}

std::vector<InspectorRow> inspectAll(const std::uint8_t* bytes, std::size_t available) {
  std::vector<InspectorRow> rows;
  rows.reserve(kInspectorRowCount);
  for (int k = 0; k < kInspectorRowCount; ++k) {
    // Rows without a value are added too, so the index of a row is the integer value of its kind.
    rows.push_back(inspectRow(static_cast<InspectorRowKind>(k), bytes, available));
  }
  return rows;
}

}  // namespace bwx
