/*
 * Checks how the inspector turns the bytes at a position into rows of text. Two tables drive the
 * first tests: hex strings become bytes, inspectRow reads them as one kind of row, and the text
 * and the count of bytes used are held against expected ones. Absent, with no value at all, is
 * kept apart from the shown text "invalid"; both go with a size of 0. The last tests go over the
 * rows as a whole, once with no bytes and once storing a typed number and reading it back.
 */
#include "inspector/inspector_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace bwx {
namespace {

// Takes two digits at a time. Testing i + 1 keeps an empty string from underflowing and drops an
// odd last digit; a pair that does not start with a hex digit makes stoul throw.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// The numbers of each byte string, as Python's struct module reads them
// (its repr of the value; "absent" where the bytes are too few).
struct NumberCase {
  const char* hex;
  // Cast to InspectorRowKind, so the table depends on the order of the enumerators; a kind
  // inserted before the last number kind would shift the cases after it.
  int kind;
  const char* expected;
};

// Each byte string is read as kinds 0 to 17. From 2 on, little-endian and big-endian take turns:
// d204 is 0x04D2 = 1234 as kind 2, 0xD204 = 53764 as kind 3 and, signed, -11772 as kind 5. The
// lone byte 80 leaves values only for the two one-byte kinds.
constexpr NumberCase kNumberCases[] = {
    {"d204000000000000", 0, "210"},
    {"d204000000000000", 1, "-46"},
    {"d204000000000000", 2, "1234"},
    {"d204000000000000", 3, "53764"},
    {"d204000000000000", 4, "1234"},
    {"d204000000000000", 5, "-11772"},
    {"d204000000000000", 6, "1234"},
    {"d204000000000000", 7, "3523477504"},
    {"d204000000000000", 8, "1234"},
    {"d204000000000000", 9, "-771489792"},
    {"d204000000000000", 10, "1234"},
    {"d204000000000000", 11, "15133220647871709184"},
    {"d204000000000000", 12, "1234"},
    {"d204000000000000", 13, "-3313523425837842432"},
    {"d204000000000000", 14, "1.7292023049768243e-42"},
    {"d204000000000000", 15, "-141733920768.0"},
    {"d204000000000000", 16, "6.097e-321"},
    {"d204000000000000", 17, "-1.2433080910244666e+87"},
    {"fffffffffffffffe", 0, "255"},
    {"fffffffffffffffe", 1, "-1"},
    {"fffffffffffffffe", 2, "65535"},
    {"fffffffffffffffe", 3, "65535"},
    {"fffffffffffffffe", 4, "-1"},
    {"fffffffffffffffe", 5, "-1"},
    {"fffffffffffffffe", 6, "4294967295"},
    {"fffffffffffffffe", 7, "4294967295"},
    {"fffffffffffffffe", 8, "-1"},
    {"fffffffffffffffe", 9, "-1"},
    {"fffffffffffffffe", 10, "18374686479671623679"},
    {"fffffffffffffffe", 11, "18446744073709551614"},
    {"fffffffffffffffe", 12, "-72057594037927937"},
    {"fffffffffffffffe", 13, "-2"},
    {"fffffffffffffffe", 14, "nan"},
    {"fffffffffffffffe", 15, "nan"},
    {"fffffffffffffffe", 16, "-5.486124068793688e+303"},
    {"fffffffffffffffe", 17, "nan"},
    {"0000803f00000000", 0, "0"},
    {"0000803f00000000", 1, "0"},
    {"0000803f00000000", 2, "0"},
    {"0000803f00000000", 3, "0"},
    {"0000803f00000000", 4, "0"},
    {"0000803f00000000", 5, "0"},
    {"0000803f00000000", 6, "1065353216"},
    {"0000803f00000000", 7, "32831"},
    {"0000803f00000000", 8, "1065353216"},
    {"0000803f00000000", 9, "32831"},
    {"0000803f00000000", 10, "1065353216"},
    {"0000803f00000000", 11, "141008071294976"},
    {"0000803f00000000", 12, "1065353216"},
    {"0000803f00000000", 13, "141008071294976"},
    {"0000803f00000000", 14, "1.0"},
    {"0000803f00000000", 15, "4.600602988224807e-41"},
    {"0000803f00000000", 16, "5.263544247e-315"},
    {"0000803f00000000", 17, "6.9667243813181e-310"},
    {"400921fb54442d18", 0, "64"},
    {"400921fb54442d18", 1, "64"},
    {"400921fb54442d18", 2, "2368"},
    {"400921fb54442d18", 3, "16393"},
    {"400921fb54442d18", 4, "2368"},
    {"400921fb54442d18", 5, "16393"},
    {"400921fb54442d18", 6, "4213246272"},
    {"400921fb54442d18", 7, "1074340347"},
    {"400921fb54442d18", 8, "-81721024"},
    {"400921fb54442d18", 9, "1074340347"},
    {"400921fb54442d18", 10, "1742123762643437888"},
    {"400921fb54442d18", 11, "4614256656552045848"},
    {"400921fb54442d18", 12, "1742123762643437888"},
    {"400921fb54442d18", 13, "4614256656552045848"},
    {"400921fb54442d18", 14, "-8.36147406512941e+35"},
    {"400921fb54442d18", 15, "2.1426990032196045"},
    {"400921fb54442d18", 16, "3.207375630676366e-192"},
    {"400921fb54442d18", 17, "3.141592653589793"},
    {"80", 0, "128"},
    {"80", 1, "-128"},
    {"80", 2, "absent"},
    {"80", 3, "absent"},
    {"80", 4, "absent"},
    {"80", 5, "absent"},
    {"80", 6, "absent"},
    {"80", 7, "absent"},
    {"80", 8, "absent"},
    {"80", 9, "absent"},
    {"80", 10, "absent"},
    {"80", 11, "absent"},
    {"80", 12, "absent"},
    {"80", 13, "absent"},
    {"80", 14, "absent"},
    {"80", 15, "absent"},
    {"80", 16, "absent"},
    {"80", 17, "absent"},
};

TEST(InspectorRows, NumbersInBothOrdersMatchAnIndependentReader) {
  for (const auto& c : kNumberCases) {
    auto bytes = fromHex(c.hex);
    auto kind = static_cast<InspectorRowKind>(c.kind);
    InspectorRow row = inspectRow(kind, bytes.data(), bytes.size());
    SCOPED_TRACE(std::string(c.hex) + " " + std::string(inspectorRowName(kind)));
    std::string expected = c.expected;
    if (expected == "absent") {
      EXPECT_FALSE(row.value.has_value());
      EXPECT_EQ(row.size, 0u);
      continue;
    }
    ASSERT_TRUE(row.value.has_value());
    if (expected == "nan") {
      // NaN equals nothing, itself included, so the text is searched instead of the numbers
      // compared.
      EXPECT_NE(row.value->find("nan"), std::string::npos) << *row.value;
    } else if (c.kind >= static_cast<int>(InspectorRowKind::F32Le)) {
      // The shortest text that reads back as the same number.
      double ours = std::strtod(row.value->c_str(), nullptr),
             theirs = std::strtod(c.expected, nullptr);
      // Python's repr is of the float widened to a double, with more digits than a float needs.
      // Narrowing both sides makes them comparable: 2.142699 and 2.1426990032196045 are the same
      // float. For 64-bit rows the doubles must be equal as they are.
      if (c.kind <= static_cast<int>(InspectorRowKind::F32Be)) {
        EXPECT_EQ(static_cast<float>(ours), static_cast<float>(theirs)) << *row.value;
      } else {
        EXPECT_EQ(ours, theirs) << *row.value;
      }
    } else {
      EXPECT_EQ(*row.value, expected);
    }
  }
}

struct TextCase {
  const char* hex;
  InspectorRowKind kind;
  const char* expected;  // nullptr: absent
  // The bytes the value takes up, which may be fewer than those given; 0 for an absent or invalid
  // one.
  std::size_t size;
};

TEST(InspectorRows, VariableAndTextRows) {
  // In e58e26 each byte gives its low 7 bits, lowest first: 101 + (14 << 7) + (38 << 14) = 624485.
  // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate cut off by
  // the end is absent, a low one alone invalid. U+00E9 is preceded by its CP437 byte, 0x82. Times
  // are in UTC.
  const TextCase cases[] = {
      // LEB128 examples of the DWARF standard's tables.
      {"e58e26", InspectorRowKind::Uleb128, "624485 (3 bytes)", 3},
      {"c0bb78", InspectorRowKind::Sleb128, "-123456 (3 bytes)", 3},
      {"7f", InspectorRowKind::Sleb128, "-1 (1 byte)", 1},
      {"3f", InspectorRowKind::Sleb128, "63 (1 byte)", 1},
      {"8001", InspectorRowKind::Uleb128, "128 (2 bytes)", 2},
      {"ffffffffffffffffff01", InspectorRowKind::Uleb128, "18446744073709551615 (10 bytes)", 10},
      {"8080", InspectorRowKind::Uleb128, nullptr, 0},  // cut by the end of the file
      {"ffffffffffffffffffff", InspectorRowKind::Uleb128, "invalid", 0},
      {"a5", InspectorRowKind::Bits, "10100101", 1},
      {"00000000", InspectorRowKind::Unix32, "Thu Jan  1 00:00:00 1970", 4},
      {"00ca9a3b", InspectorRowKind::Unix32, "Sun Sep  9 01:46:40 2001", 4},
      {"00ca9a3b00000000", InspectorRowKind::Unix64, "Sun Sep  9 01:46:40 2001", 8},
      {"00ca9a3b000000", InspectorRowKind::Unix64, nullptr, 0},
      // 12:34:56 on 2020-05-17: time 0x645C, date 0x50B1.
      {"5c64b150", InspectorRowKind::DosDateTime, "Sun May 17 12:34:56 2020", 4},
      {"41", InspectorRowKind::Cp437, "A", 1},
      {"c3a9", InspectorRowKind::Utf8, "\x82 U+00E9 (2 bytes)", 2},
      {"e4b8ad", InspectorRowKind::Utf8, "U+4E2D (3 bytes)", 3},
      {"f09f9880", InspectorRowKind::Utf8, "U+1F600 (4 bytes)", 4},
      {"c0af", InspectorRowKind::Utf8, "invalid", 0},  // overlong
      {"e4b8", InspectorRowKind::Utf8, "invalid", 0},
      {"e900", InspectorRowKind::Utf16Le, "\x82 U+00E9 (2 bytes)", 2},
      {"3dd800de", InspectorRowKind::Utf16Le, "U+1F600 (4 bytes)", 4},
      {"3dd8", InspectorRowKind::Utf16Le, nullptr, 0},
      {"00de", InspectorRowKind::Utf16Le, "invalid", 0},
  };
  for (const auto& c : cases) {
    auto bytes = fromHex(c.hex);
    InspectorRow row = inspectRow(c.kind, bytes.data(), bytes.size());
    SCOPED_TRACE(std::string(c.hex) + " " + std::string(inspectorRowName(c.kind)));
    if (c.expected == nullptr) {
      // The message is evaluated only when the expectation fails, that is when there is a value to
      // dereference.
      EXPECT_FALSE(row.value.has_value()) << *row.value;
    } else {
      ASSERT_TRUE(row.value.has_value());
      EXPECT_EQ(*row.value, c.expected);
    }
    EXPECT_EQ(row.size, c.size);
  }
}

// A null pointer is allowed with a length of 0, so no row may read a byte before checking the
// length.
TEST(InspectorRows, EveryRowIsAbsentAtTheEndOfTheFile) {
  for (const InspectorRow& row : inspectAll(nullptr, 0)) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_FALSE(row.value.has_value());
  }
}

TEST(InspectorRows, EditableRowsStoreWhatTheyShow) {
  // A value typed into a row and stored gives bytes that the row shows as
  // that value again.
  for (int k = 0; k < kInspectorRowCount; ++k) {
    auto kind = static_cast<InspectorRowKind>(k);
    auto type = inspectorRowNumberType(kind);
    if (!type) continue;
    // Each text must fit the narrowest type of its sort: 200 an unsigned byte, though not a signed
    // one, and -2 a signed byte. -2.5 is exact in binary, so 32-bit and 64-bit floats both give
    // back the same text.
    const char* typed = type->kind == NumberKind::Float
                            ? "-2.5"
                            : (type->kind == NumberKind::Signed ? "-2" : "200");
    auto bytes = encodeNumber(*type, typed);
    // A refused text gives the variant's other alternative, on which std::get would throw, so the
    // test stops here first.
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(bytes)) << inspectorRowName(kind);
    const auto& b = std::get<std::vector<std::uint8_t>>(bytes);
    EXPECT_EQ(b.size(), static_cast<std::size_t>(type->size));
    InspectorRow row = inspectRow(kind, b.data(), b.size());
    // Comparing optionals makes an absent row a plain failure, with no dereference.
    EXPECT_EQ(row.value, std::optional<std::string>(typed)) << inspectorRowName(kind);
  }
}

}  // namespace
}  // namespace bwx
