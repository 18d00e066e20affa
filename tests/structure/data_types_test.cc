#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "types/value_format.h"
#include "types/value_input.h"

namespace bwx {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct FormatCase {
  int type;
  Bytes bytes;
  std::string spec;
  std::string text;
};

TEST(DataTypes, FormatsBytesAsText) {
  const FormatCase cases[] = {
      {kTypeW, {0xFE, 0xFF}, "", "FFFE"},
      {kTypeM16, {0xFE, 0xFF}, "", "FEFF"},
      {kTypeI16, {0xFE, 0xFF}, "", "-2"},
      {kTypeU16, {0xFE, 0xFF}, "", "65534"},
      {kTypeB, {0x0A}, "", "0A"},
      {kTypeM8, {0x0A}, "", "0A"},
      {kTypeD, {0x78, 0x56, 0x34, 0x12}, "", "12345678"},
      {kTypeM32, {0x78, 0x56, 0x34, 0x12}, "", "78563412"},
      {kTypeI8, {0x80}, "", "-128"},
      {kTypeI8, {0x7F}, "", "127"},
      {kTypeI32, {0xFF, 0xFF, 0xFF, 0xFF}, "", "-1"},
      {kTypeI32, {0x00, 0x00, 0x00, 0x80}, "", "-2147483648"},
      {kTypeU8, {0xFF}, "", "255"},
      {kTypeU32, {0xFF, 0xFF, 0xFF, 0xFF}, "", "4294967295"},
      {kTypeP32, {0x34, 0x12, 0x00, 0xB8}, "", "B800:1234"},
      {kTypeC, {0x41}, "", "A"},
      {kTypeSP, {0x7E}, "", "~"},
      {kTypeSC, {0x41}, "", "A"},
      // Split fields: every bit, or the parts from the top down, each in
      // a column one wider than its largest value.
      {kTypeT8, {0xA5}, "0", "10100101"},
      {kTypeT8, {0xA5}, "0abc", "10100101"},
      {kTypeT8, {0xA5}, "44", "10 5  "},
      {kTypeT8, {0xA5}, "35", "5 5  "},
      {kTypeT8, {0xA5}, "4", "10 "},  // the low four bits belong to no part
      {kTypeT16, {0x34, 0x12}, "0", "0001001000110100"},
      {kTypeT16, {0x34, 0x12}, "529", "2  1 52  "},
      {kTypeT32, {0xFF, 0xFF, 0xFF, 0xFF}, "W", "4294967295 "},
      {kTypeT32, {0x00, 0x00, 0x00, 0x80}, "1v", "1 0          "},
      // x87 extended: 1.5 and -2, and an exponent without the integer bit,
      // which the processor itself would refuse.
      {kTypeF80, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}, "", "1.5"},
      {kTypeF80, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}, "", "-2"},
      {kTypeF80, {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}, "", "nan"},
      {kTypeF80, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}, "", "inf"},
      // Packed dates: time word, then date word.
      {kTypeTD, {0x00, 0x00, 0x21, 0x00}, "", "Tue Jan  1 00:00:00 1980"},
      {kTypeTD, {0x01, 0x00, 0x21, 0x00}, "", "Tue Jan  1 00:00:02 1980"},
      {kTypeTD, {0x00, 0x00, 0x00, 0x00}, "", "??? ???  0 00:00:00 1980"},
      {kTypeTD, {0xFF, 0xFF, 0xFF, 0xFF}, "", "??? ??? 31 31:63:62 2107"},
      {kTypeTD, {0x00, 0x00, 0xA1, 0x01}, "", "??? ???  1 00:00:00 1980"},  // month 13
      {kTypeTU, {0x00, 0x00, 0x00, 0x00}, "", "Thu Jan  1 00:00:00 1970"},
      {kTypeTU, {0xFF, 0xFF, 0xFF, 0xFF}, "", "Sun Feb  7 06:28:15 2106"},
      {kTypeTU, {0x00, 0xCA, 0x9A, 0x3B}, "", "Sun Sep  9 01:46:40 2001"},
      {kTypeTU, {0x00, 0x00, 0x00, 0x80}, "", "Tue Jan 19 03:14:08 2038"},
      {kTypeTU, {0x00, 0x0C, 0xBB, 0x38}, "", "Tue Feb 29 00:00:00 2000"},
      // Big-endian twins: the most significant byte first in the file.
      {kTypeWBE, {0xFF, 0xFE}, "", "FFFE"},
      {kTypeDBE, {0x12, 0x34, 0x56, 0x78}, "", "12345678"},
      {kTypeI16BE, {0xFF, 0xFE}, "", "-2"},
      {kTypeI32BE, {0x80, 0x00, 0x00, 0x00}, "", "-2147483648"},
      {kTypeI32BE, {0x00, 0x00, 0x01, 0x02}, "", "258"},
      {kTypeU16BE, {0xFF, 0xFE}, "", "65534"},
      {kTypeU32BE, {0x00, 0x00, 0x01, 0x00}, "", "256"},
      {kTypeT16BE, {0x12, 0x34}, "0", "0001001000110100"},
      {kTypeT16BE, {0x12, 0x34}, "529", "2  1 52  "},
      {kTypeT32BE, {0x80, 0x00, 0x00, 0x00}, "1v", "1 0          "},
      {kTypeF32BE, {0x3F, 0xC0, 0x00, 0x00}, "", "1.5"},
      {kTypeF64BE, {0xC0, 0, 0, 0, 0, 0, 0, 0}, "", "-2"},
      {kTypeTUBE, {0x3B, 0x9A, 0xCA, 0x00}, "", "Sun Sep  9 01:46:40 2001"},
      {kTypeP32BE, {0xB8, 0x00, 0x12, 0x34}, "", "B800:1234"},
      // 64-bit numbers.
      {kTypeQ, {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}, "", "0123456789ABCDEF"},
      {kTypeQBE, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, "", "0123456789ABCDEF"},
      {kTypeQ, {0x0A, 0, 0, 0, 0, 0, 0, 0}, "", "000000000000000A"},
      {kTypeI64, {0, 0, 0, 0, 0, 0, 0, 0x80}, "", "-9223372036854775808"},
      {kTypeI64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "", "-1"},
      {kTypeI64, {0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0}, "", "2147483648"},
      {kTypeI64BE, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "", "9223372036854775807"},
      {kTypeI64BE, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "", "-2"},
      {kTypeU64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "", "18446744073709551615"},
      {kTypeU64BE, {0, 0, 0, 1, 0, 0, 0, 0}, "", "4294967296"},
      {kTypeTU64, {0, 0, 0, 0, 0, 0, 0, 0}, "", "Thu Jan  1 00:00:00 1970"},
      {kTypeTU64, {0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0}, "", "Tue Jan 19 03:14:08 2038"},
      // 10000-01-01 falls on the weekday of 2000-01-01: whole 400-year cycles lie between.
      {kTypeTU64, {0x80, 0x41, 0xF4, 0xFF, 0x3A, 0, 0, 0}, "", "Sat Jan  1 00:00:00 10000"},
      {kTypeTU64BE, {0, 0, 0, 0, 0x38, 0xBB, 0x0C, 0x00}, "", "Tue Feb 29 00:00:00 2000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(dataType(c.type).name()) + " " + c.spec);
    ASSERT_EQ(c.bytes.size(), dataType(c.type).size);
    EXPECT_EQ(formatValueText(c.type, c.bytes.data(), c.spec), c.text);
  }
}

// The longest text of every number type leaves a blank before the next
// element and fits the editor's field with its terminator.
TEST(DataTypes, WidestValuesFitTheirColumns) {
  for (int t = 0; t < kTypeCount; ++t) {
    if (dataType(t).acceptKey == nullptr || dataType(t).has(typeflag::characterDisplay) ||
        dataType(t).has(typeflag::splitField))
      continue;
    SCOPED_TRACE(dataType(t).name());
    for (std::uint8_t fill : {std::uint8_t{0x80}, std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
      Bytes b(dataType(t).size, fill);
      b.front() = b.back() = 0x80;  // the sign bit in both byte orders
      EXPECT_LT(formatValueText(t, b.data()).size(), typeWidth(t));
    }
  }
}

TEST(DataTypes, TypesWithoutDisplayGiveNoText) {
  const std::uint8_t byte = 0x41;
  for (int t : {kTypeEmbed, kTypeAbsolute, kTypeForward, kTypeBack, kTypeR}) {
    EXPECT_EQ(dataType(t).formatValue, nullptr);
    EXPECT_EQ(formatValueText(t, &byte), "");
  }
}

// "%.28g" where it fits the 30 columns with a blank to spare; a longer
// text (a sign with an exponent, or a long fraction) has fewer digits, but
// keeps its exponent and reads back as exactly the stored value.
void expectFloatText(const std::string& text, const char* full, bool readsBack) {
  EXPECT_LE(text.size(), 29u) << full;
  if (std::strlen(full) <= 29) {
    EXPECT_EQ(text, full);
  }
  if (const char* e = std::strchr(full, 'e')) {
    EXPECT_NE(text.find(e), std::string::npos) << full;
  }
  EXPECT_TRUE(readsBack) << text;
}

TEST(DataTypes, FloatsFitTheirColumnsAndReadBackExactly) {
  const float floats[] = {
      0.1f,       -0.0f,        1.0f / 3.0f, FLT_MIN,    -FLT_MIN,
      FLT_MAX,    FLT_TRUE_MIN, -1e-30f,     -0.000123f, std::numeric_limits<float>::infinity(),
      16777217.0f};
  for (float f : floats) {
    Bytes b(4);
    std::memcpy(b.data(), &f, 4);
    char full[64];
    std::snprintf(full, sizeof full, "%.28g", static_cast<double>(f));
    const std::string text = formatValueText(kTypeF32, b.data());
    const float back = std::strtof(text.c_str(), nullptr);
    expectFloatText(text, full, std::memcmp(&back, &f, 4) == 0);
  }
  const double doubles[] = {0.1,
                            -1e-300,
                            1.0 / 3.0,
                            DBL_MIN,
                            -DBL_MIN,
                            DBL_MAX,
                            -DBL_TRUE_MIN,
                            -0.1,
                            -1.2345678901234567e-300,
                            -std::numeric_limits<double>::infinity(),
                            9007199254740993.0};
  for (double d : doubles) {
    Bytes b(8);
    std::memcpy(b.data(), &d, 8);
    char full[64];
    std::snprintf(full, sizeof full, "%.28g", d);
    const std::string text = formatValueText(kTypeF64, b.data());
    const double back = std::strtod(text.c_str(), nullptr);
    expectFloatText(text, full, std::memcmp(&back, &d, 8) == 0);
  }
}

TEST(DataTypes, ExtendedRoundTripsThroughItsTenBytes) {
  const long double values[] = {1.5L,      -2.0L,    0.1L,      -0.1L,          1e4000L,
                                -1e-4940L, LDBL_MAX, -LDBL_MIN, -LDBL_TRUE_MIN, 0.0L};
  for (long double v : values) {
    std::uint8_t bytes[12];
    std::memset(bytes, 0xEE, sizeof bytes);
    writeExtended(v, bytes);
    EXPECT_EQ(bytes[10], 0xEE) << "wrote past the ten bytes";
    EXPECT_EQ(readExtended(bytes), v);
    char full[64];
    std::snprintf(full, sizeof full, "%.28Lg", v);
    const std::string text = formatValueText(kTypeF80, bytes);
    expectFloatText(text, full, std::strtold(text.c_str(), nullptr) == v);
  }
}

// The weekday formula and the layout of the text against the C library's
// own calendar, over dates spread across the whole range a packed date
// can hold.
TEST(DataTypes, PackedDateAgreesWithCalendar) {
  for (std::time_t t = 315532800; t < 4354819200; t += 86400 * 37 + 3723) {  // 1980..2107
    std::tm tm{};
    ASSERT_NE(gmtime_r(&t, &tm), nullptr);
    auto time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    auto date =
        static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    tm.tm_sec &= ~1;
    char expected[32];
    std::strftime(expected, sizeof expected, "%a %b %e %H:%M:%S %Y", &tm);
    ASSERT_EQ(formatPackedDate(time, date), expected);
  }
}

// The 64-bit seconds against the C library's calendar, far beyond the
// 32-bit range and through the years past 9999.
TEST(DataTypes, EpochSeconds64AgreesWithCalendar) {
  for (std::uint64_t t = 0; t < 40000000000000000ull; t = t * 3 + 86400 * 29 + 3599) {
    auto tt = static_cast<std::time_t>(t);
    std::tm tm{};
    ASSERT_NE(gmtime_r(&tt, &tm), nullptr);
    char expected[64];
    std::strftime(expected, sizeof expected, "%a %b %e %H:%M:%S ", &tm);
    std::snprintf(expected + std::strlen(expected), 24, "%04lld",
                  static_cast<long long>(tm.tm_year) + 1900);
    ASSERT_EQ(formatEpochSeconds64(t), expected) << t;
  }
  // The largest count: a year of twelve digits, still inside the field.
  const std::string last = formatEpochSeconds64(~0ull);
  EXPECT_LT(last.size(), typeWidth(kTypeTU64));
  EXPECT_EQ(last.substr(last.size() - 13), " 584554051223");
}

// The known dates: TU against the calendar of the C library is the same
// conversion, so its checks are the literal dates in the format table.
TEST(DataTypes, PackedDateKnownDates) {
  EXPECT_EQ(formatPackedDate(0, (20 << 9) | (2 << 5) | 29), "Tue Feb 29 00:00:00 2000");
  EXPECT_EQ(formatPackedDate((23 << 11) | (59 << 5) | 29, (44 << 9) | (1 << 5) | 1),
            "Mon Jan  1 23:59:58 2024");
  EXPECT_EQ(formatPackedDate(0, (120 << 9) | (12 << 5) | 31), "Fri Dec 31 00:00:00 2100");
}

TEST(DataTypes, SplitColumnTable) {
  const std::uint8_t a5 = 0xA5;
  SplitText s = formatSplit(&a5, 1, "35");
  EXPECT_FALSE(s.bitByBit);
  EXPECT_EQ(s.columns, (std::vector<std::uint16_t>{0, 2, 5}));
  EXPECT_EQ(splitPartValue(&a5, 1, "35", 0), 5u);
  EXPECT_EQ(splitPartValue(&a5, 1, "35", 1), 5u);
  EXPECT_EQ(splitPartValue(&a5, 1, "0", 0), 1u);  // the most significant bit first
  EXPECT_EQ(splitPartValue(&a5, 1, "0", 1), 0u);

  s = formatSplit(&a5, 1, "0");
  EXPECT_TRUE(s.bitByBit);
  EXPECT_EQ(s.columns.size(), 9u);
  EXPECT_EQ(s.columns.back(), 8);

  // An unchecked split count still gives one column per character, so
  // the table never falls short of the part count.
  s = formatSplit(&a5, 1, "9?4");
  EXPECT_EQ(s.columns.size(), 4u);
  EXPECT_EQ(s.text, "");

  const int widths[][2] = {{1, 2},  {3, 2},  {4, 3},   {6, 3},   {7, 4},   {9, 4},  {10, 5},
                           {13, 5}, {14, 6}, {16, 6},  {17, 7},  {19, 7},  {20, 8}, {23, 8},
                           {24, 9}, {26, 9}, {27, 10}, {29, 10}, {30, 11}, {32, 11}};
  for (const auto& w : widths) EXPECT_EQ(splitColumnWidth(w[0]), w[1]) << w[0];
}

// Drives one edit the way the editor does: the value's text, each key
// through the input rule with the cursor kept below maxLength, then the
// store rule over the element's bytes.
struct InputCase {
  int type;
  Bytes before;
  std::string spec;
  std::uint32_t part;
  std::string keys;  // '\b' is Backspace
  Bytes after;
};

Bytes runEdit(const InputCase& c) {
  const DataType& ops = dataType(c.type);
  const DataType& dt = dataType(c.type);
  std::vector<char> text(4096, '\0');
  std::uint32_t maxLength = ops.width;
  Bytes bytes = c.before;
  if (dt.has(typeflag::splitField)) {
    SplitText s = formatSplit(bytes.data(), dt.size, c.spec);
    if (s.bitByBit) {
      maxLength = static_cast<std::uint32_t>(s.text.size());
      std::memcpy(text.data(), s.text.data(), s.text.size());
    } else {
      maxLength = s.columns[c.part + 1] - s.columns[c.part];
      std::string part = std::to_string(splitPartValue(bytes.data(), dt.size, c.spec, c.part));
      std::memcpy(text.data(), part.data(), part.size());
    }
  } else {
    ops.formatValue(text.data(), bytes.data(), c.spec);
  }
  std::uint32_t cursor = 0, keys = 0;
  for (char k : c.keys) {
    auto key = static_cast<KeyCode>(static_cast<unsigned char>(k));
    cursor =
        ops.acceptKey(text.data(), cursor, static_cast<std::uint32_t>(std::strlen(text.data())),
                      maxLength, key, keys++, c.spec.c_str());
    if (cursor >= maxLength) cursor = maxLength - 1;
  }
  ops.storeValue(text.data(), bytes.data(), dt.size, c.part, c.spec);
  return bytes;
}

// A number the element cannot hold, as a signed or an unsigned number, is
// refused: the bytes stay as they were.
TEST(DataTypes, TypedTextIsStoredWhereItFits) {
  const InputCase cases[] = {
      {kTypeU8, {0x0A}, "", 0, "300", {0x0A}},
      {kTypeU8, {0x0A}, "", 0, "255", {0xFF}},
      {kTypeU8, {0x0A}, "", 0, "256", {0x0A}},
      {kTypeU8, {0x0A}, "", 0, "\b\b9", {0x09}},
      {kTypeU8, {0x0A}, "", 0, "\b", {0x00}},  // an emptied text stores 0
      {kTypeU16, {0xD2, 0x04}, "", 0, "5", {0x05, 0x00}},
      {kTypeU32, {0, 0, 0, 0}, "", 0, "99999999999", {0, 0, 0, 0}},
      {kTypeU32, {1, 2, 3, 4}, "", 0, "4294967296", {1, 2, 3, 4}},
      {kTypeU32, {1, 2, 3, 4}, "", 0, "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}},
      {kTypeU16, {0, 0}, "", 0, "12x-3", {0x7B, 0x00}},  // refused keys change nothing
      {kTypeI8, {0x00}, "", 0, "200", {0xC8}},
      {kTypeI8, {0x00}, "", 0, "-128", {0x80}},
      {kTypeI8, {0x00}, "", 0, "-129", {0x00}},
      {kTypeI8, {0x00}, "", 0, "256", {0x00}},
      {kTypeI16, {0x01, 0x00}, "", 0, "-32769", {0x01, 0x00}},
      {kTypeI16, {0x01, 0x00}, "", 0, "65535", {0xFF, 0xFF}},
      {kTypeI16, {0x00, 0x00}, "", 0, "-2", {0xFE, 0xFF}},
      {kTypeI32, {1, 2, 3, 4}, "", 0, "+7", {7, 0, 0, 0}},
      {kTypeI16, {0x05, 0x00}, "", 0, "+-5", {0x00, 0x00}},
      {kTypeI8, {0x05}, "", 0, "12\b\b\b", {0x00}},
      {kTypeW, {0xCD, 0xAB}, "", 0, "1", {0xCD, 0x1B}},
      {kTypeB, {0x0A}, "", 0, "zz5", {0x5A}},
      {kTypeB, {0x0A}, "", 0, "5\b7", {0x7A}},  // Backspace only moves back
      {kTypeD, {0, 0, 0, 0}, "", 0, "123456789", {0x78, 0x56, 0x34, 0x12}},
      {kTypeM16, {0xFE, 0xFF}, "", 0, "12", {0x12, 0xFF}},
      {kTypeM32, {0, 0, 0, 0}, "", 0, "aBcDeF01", {0xAB, 0xCD, 0xEF, 0x01}},
      {kTypeP32, {0x34, 0x12, 0x00, 0xB8}, "", 0, ":9", {0x34, 0x92, 0x00, 0xB8}},
      {kTypeP32, {0x34, 0x12, 0x00, 0xB8}, "", 0, "1234A", {0x34, 0xA2, 0x34, 0x12}},
      {kTypeP32, {0x34, 0x12, 0x00, 0xB8}, "", 0, "1234\b\b\b\b\b:", {0x34, 0x12, 0x34, 0x12}},
      {kTypeF32, {0, 0, 0, 0}, "", 0, "1.5", {0x00, 0x00, 0xC0, 0x3F}},
      {kTypeF32, {1, 2, 3, 4}, "", 0, "e", {1, 2, 3, 4}},  // unreadable: unchanged
      {kTypeF32, {1, 2, 3, 4}, "", 0, "\b", {1, 2, 3, 4}},
      {kTypeF64, {0, 0, 0, 0, 0, 0, 0, 0}, "", 0, "-2", {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {kTypeF80, Bytes(10, 0), "", 0, "1.5", {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}},
      {kTypeF80, Bytes(10, 0), "", 0, "-25e-1", {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {kTypeT8, {0xA5}, "44", 1, "9", {0xA9}},
      {kTypeT8, {0xA5}, "44", 1, "7", {0xA7}},
      {kTypeT8, {0xA5}, "44", 1, "20", {0xA5}},  // 4 bits hold at most 15
      {kTypeT8, {0xA5}, "44", 1, "15", {0xAF}},
      {kTypeT8, {0xA5}, "44", 0, "3", {0x35}},
      {kTypeT8, {0xA5}, "4", 0, "1", {0x15}},  // bits of no part are kept
      {kTypeT16, {0x34, 0x12}, "529", 2, "511", {0xFF, 0x13}},
      {kTypeT8, {0xA5}, "0", 0, "11", {0xE5}},
      {kTypeT8, {0xA5}, "0", 0, "000000001", {0x01}},  // every digit can be typed
      {kTypeT16, {0x00, 0x00}, "0", 0, "1", {0x00, 0x80}},
      {kTypeWBE, {0xAB, 0xCD}, "", 0, "1", {0x1B, 0xCD}},
      {kTypeDBE, {0, 0, 0, 0}, "", 0, "123456789", {0x12, 0x34, 0x56, 0x78}},
      {kTypeI16BE, {0x00, 0x00}, "", 0, "-2", {0xFF, 0xFE}},
      {kTypeI32BE, {1, 2, 3, 4}, "", 0, "+7", {0, 0, 0, 7}},
      {kTypeU16BE, {0, 0}, "", 0, "300", {0x01, 0x2C}},
      {kTypeU16BE, {0, 0}, "", 0, "65537", {0x00, 0x00}},
      {kTypeU32BE, {0, 0, 0, 0}, "", 0, "99999999999", {0, 0, 0, 0}},
      {kTypeT16BE, {0x12, 0x34}, "529", 2, "511", {0x13, 0xFF}},
      {kTypeT16BE, {0x12, 0x34}, "529", 0, "31", {0xFA, 0x34}},
      {kTypeT16BE, {0x00, 0x00}, "0", 0, "1", {0x80, 0x00}},
      {kTypeT32BE, {0, 0, 0, 0}, "W", 0, "1", {0, 0, 0, 1}},
      {kTypeF32BE, {0, 0, 0, 0}, "", 0, "1.5", {0x3F, 0xC0, 0x00, 0x00}},
      {kTypeF32BE, {1, 2, 3, 4}, "", 0, "e", {1, 2, 3, 4}},
      {kTypeF64BE, Bytes(8, 0), "", 0, "-2", {0xC0, 0, 0, 0, 0, 0, 0, 0}},
      {kTypeP32BE, {0xB8, 0x00, 0x12, 0x34}, "", 0, ":9", {0xB8, 0x00, 0x92, 0x34}},
      {kTypeP32BE, {0xB8, 0x00, 0x12, 0x34}, "", 0, "A", {0xA8, 0x00, 0x12, 0x34}},
      {kTypeQ,
       Bytes(8, 0),
       "",
       0,
       "123456789ABCDEF01",
       {0xF0, 0xDE, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12}},
      {kTypeQBE,
       Bytes(8, 0),
       "",
       0,
       "123456789abcdef0",
       {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}},
      {kTypeI64, Bytes(8, 0), "", 0, "-9223372036854775808", {0, 0, 0, 0, 0, 0, 0, 0x80}},
      {kTypeI64,
       Bytes(8, 0),
       "",
       0,
       "9223372036854775807",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {kTypeI64BE, Bytes(8, 0), "", 0, "-1", Bytes(8, 0xFF)},
      {kTypeU64, Bytes(8, 0), "", 0, "18446744073709551615", Bytes(8, 0xFF)},
      {kTypeU64, Bytes(8, 0), "", 0, "18446744073709551617", Bytes(8, 0)},
      {kTypeI64, Bytes(8, 0), "", 0, "-9223372036854775809", Bytes(8, 0)},
      {kTypeF32, {1, 2, 3, 4}, "", 0, "1e39", {1, 2, 3, 4}},
      {kTypeF64, Bytes(8, 1), "", 0, "1e309", Bytes(8, 1)},
      {kTypeU64BE, Bytes(8, 0), "", 0, "4294967296", {0, 0, 0, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(dataType(c.type).name()) + " keys \"" + c.keys + "\"");
    EXPECT_EQ(runEdit(c), c.after);
  }
}

TEST(DataTypes, PointerColonJumpsFromAnyPosition) {
  for (std::uint32_t pos = 0; pos < 9; ++pos) {
    char text[32] = "B800:1234";
    EXPECT_EQ(acceptPointer(text, pos, 9, 10, ':', 1, nullptr), 5u);
    EXPECT_STREQ(text, "B800:1234");
  }
}

TEST(DataTypes, ReplaceRuleBackspaceOnlyAtTheEnd) {
  char text[32] = "123";
  // Not the first key: the text stays; the cursor in the middle removes nothing.
  EXPECT_EQ(acceptUnsigned(text, 1, 3, 4, kBackspaceKey, 1, nullptr), 1u);
  EXPECT_STREQ(text, "123");
  EXPECT_EQ(acceptUnsigned(text, 3, 3, 4, kBackspaceKey, 1, nullptr), 2u);
  EXPECT_STREQ(text, "12");
  // A digit in the middle is typed over what is there.
  EXPECT_EQ(acceptUnsigned(text, 0, 2, 4, '9', 2, nullptr), 1u);
  EXPECT_STREQ(text, "92");
  // The last place is kept for the terminator.
  EXPECT_EQ(acceptUnsigned(text, 3, 3, 4, '5', 3, nullptr), 3u);
  // Keys without a character, and extended keys, are refused.
  EXPECT_EQ(acceptUnsigned(text, 2, 2, 4, 0x0E00, 3, nullptr), 2u);
  EXPECT_EQ(acceptUnsigned(text, 2, 2, 4, 0xFF4B, 3, nullptr), 2u);
  EXPECT_STREQ(text, "92");
}

TEST(DataTypes, CharacterRuleTakesEveryKey) {
  char text[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(acceptAnyCharacter(text, 1, 4, 4, 0x0E00, 0, nullptr), 2u);  // the NUL key
  EXPECT_EQ(text[1], '\0');
  EXPECT_EQ(acceptAnyCharacter(text, 3, 4, 4, 0xE9, 1, nullptr), 4u);
  EXPECT_EQ(static_cast<unsigned char>(text[3]), 0xE9);
  EXPECT_EQ(acceptAnyCharacter(text, 4, 4, 4, 'x', 2, nullptr), 4u);  // never past the text
  EXPECT_EQ(acceptAnyCharacter(text, 0, 4, 4, kBackspaceKey, 3, nullptr), 0u);
  EXPECT_EQ(acceptAnyCharacter(text, 2, 4, 4, kBackspaceKey, 4, nullptr), 1u);
  EXPECT_EQ(text[1], '\0');  // Backspace moves, it does not delete
  EXPECT_EQ(dataType(kTypeC).storeValue, nullptr);
}

TEST(DataTypes, NotEditableTypes) {
  for (int t : {kTypeTD, kTypeTU, kTypeTUBE, kTypeTU64, kTypeTU64BE, kTypeR, kTypeEmbed,
                kTypeAbsolute, kTypeForward, kTypeBack}) {
    EXPECT_EQ(dataType(t).acceptKey, nullptr) << t;
    EXPECT_EQ(dataType(t).storeValue, nullptr) << t;
  }
}

}  // namespace
}  // namespace bwx
