/*
 * Checks small text, number and byte helpers against inputs with known results, leaning on the
 * edges: empty text, a cut inside a tab, characters just outside the digit ranges, values at and
 * past a ceiling. The number tests pass one position through two calls, first the radix prefix and
 * then the digits. No test leaves state behind for another.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "base/byte_order.h"
#include "base/number_text.h"

namespace bwx {
namespace {

TEST(TextHelpers, TrimLine) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A semicolon cuts the text wherever it stands, but a colon only as the first character after
  // the blanks: "  : remark" becomes empty, while "x:y" stays whole.
  for (Case c : {Case{"  word  ; comment", "word"}, Case{"\t a b \r\n", "a b"},
                 Case{"  : remark", ""}, Case{";only", ""}, Case{"x:y", "x:y"}, Case{"", ""}}) {
    std::string buf = c.in;
    EXPECT_STREQ(trimLine(buf.data()), c.out) << c.in;
  }
  EXPECT_STREQ(skipBlanks(" \t\r\n\v\fx "), "x ");
}

TEST(TextHelpers, ExpandTabs) {
  struct Case {
    const char* in;
    std::size_t n;
    const char* out;
  };
  // Tab stops lie 8 columns apart, and n limits the columns that come out, not the characters
  // read: "ab\tc" at 5 is "ab" and three of the tab's six blanks.
  for (Case c : {Case{"a\tb", 20, "a       b"}, Case{"\t\tx", 20, "                x"},
                 Case{"abcdefgh\ti", 20, "abcdefgh        i"}, Case{"abcdef", 4, "abcd"},
                 Case{"ab\t", 5, "ab   "}, Case{"ab\tc", 5, "ab   "}, Case{"", 3, ""}})
    EXPECT_EQ(expandTabs(c.in, c.n), c.out) << c.in << " cut at " << c.n;
  EXPECT_EQ(expandTabs("1234567\t8\t"), "1234567 8       ");
}

TEST(TextHelpers, HexBytesInBothOrders) {
  const std::uint8_t bytes[] = {0x01, 0xAB, 0xF0};
  char text[7] = {};
  hexBytes(bytes, text, 3);
  EXPECT_STREQ(text, "01ABF0");
  // Only the order of the bytes turns round; the two digits of each byte keep theirs.
  hexBytesReversed(bytes, text, 3);
  EXPECT_STREQ(text, "F0AB01");
}

TEST(TextHelpers, UpperCase) {
  for (auto [in, out] : {std::pair<int, int>{'a', 'A'},
                         {'z', 'Z'},
                         {'{', '{'},
                         {0xA0, 0x80},
                         {0xAF, 0x8F},
                         {0xB0, 0xB0},
                         {0xE0, 0x90},
                         {0xEF, 0x9F},
                         {0xF0, 0xF0}})
    EXPECT_EQ(upperCase(static_cast<std::uint8_t>(in)), out) << in;
}

TEST(NumberText, DigitValue) {
  // The failing characters are the direct neighbours of the three ranges 0-9, A-Z and a-z. Their
  // 99 lies above every radix up to 36, so it can't pass for a digit.
  for (auto [c, v] : {std::pair{'0', 0},
                      {'9', 9},
                      {'A', 10},
                      {'f', 15},
                      {'F', 15},
                      {'g', 16},
                      {'Z', 35},
                      {'/', 99},
                      {':', 99},
                      {'@', 99},
                      {'[', 99},
                      {'`', 99},
                      {'{', 99}})
    EXPECT_EQ(digitValue(c), v) << c;
}

// The prefix rule and the digits together, as every number reader uses them.
TEST(NumberText, PrefixAndDigits) {
  struct Case {
    const char* text;
    int radix;
    std::uint64_t value;
    std::size_t end;
  };
  // Radix 0 lets the prefix decide: "017" is octal 15, and "018" stops at the 8 with value 1. An
  // "0x" without a hex digit behind it counts as the number 0, ending at 1.
  for (Case c : {Case{"123", 0, 123, 3}, Case{"0x1F", 0, 31, 4}, Case{"0X1f", 16, 31, 4},
                 Case{"017", 0, 15, 3}, Case{"018", 0, 1, 2}, Case{"0x", 0, 0, 1},
                 Case{"0xg", 0, 0, 1}, Case{"0x10", 10, 0, 1}, Case{"ff", 16, 255, 2},
                 Case{"z", 36, 35, 1}, Case{"", 0, 0, 0}, Case{"x1", 0, 0, 0}}) {
    const std::string_view text = c.text;
    std::size_t i = 0;
    const int radix = readRadixPrefix(text, i, c.radix);
    EXPECT_EQ(readDigits(text, i, radix, ~std::uint64_t{0}), c.value) << c.text;
    EXPECT_EQ(i, c.end) << c.text;
  }
}

TEST(NumberText, DigitsSaturateAtTheCeiling) {
  struct Case {
    const char* text;
    std::uint64_t ceiling;
    std::uint64_t value;
  };
  // A result equal to the ceiling means "this much or more": 4294967296 and the far longer number
  // both give 2^32. The last case is 2^64, which would wrap to 0 in plain 64-bit arithmetic.
  for (Case c :
       {Case{"4294967295", 1ULL << 32, 0xFFFFFFFFULL}, Case{"4294967296", 1ULL << 32, 1ULL << 32},
        Case{"99999999999999999999999", 1ULL << 32, 1ULL << 32},
        Case{"18446744073709551615", ~0ULL, ~0ULL}, Case{"18446744073709551616", ~0ULL, ~0ULL}}) {
    std::size_t i = 0;
    EXPECT_EQ(readDigits(c.text, i, 10, c.ceiling), c.value) << c.text;
    EXPECT_EQ(i, std::string_view(c.text).size()) << "all digits are read: " << c.text;
  }
}

TEST(ByteOrder, LittleEndianRoundTrip) {
  std::uint8_t bytes[8] = {};
  for (std::size_t size : {1, 2, 3, 4, 8}) {
    const std::uint64_t value = 0x0807060504030201ULL;
    writeLe(bytes, size, value);
    // Shifting a 64-bit value by 64 is undefined, so size 8 needs its own mask. Size 3 gives
    // 0xFFFFFF and expects 0x030201.
    const std::uint64_t mask = size == 8 ? ~0ULL : (1ULL << (8 * size)) - 1;
    EXPECT_EQ(readLe(bytes, size), value & mask) << size;
    EXPECT_EQ(bytes[0], 0x01);
  }
}

}  // namespace
}  // namespace bwx
