#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace bwx {
namespace {

TEST(TextHelpers, TrimLine) {
  struct Case { const char* in; const char* out; };
  for (Case c : {Case{"  word  ; comment", "word"}, Case{"\t a b \r\n", "a b"},
                 Case{"  : remark", ""}, Case{";only", ""}, Case{"x:y", "x:y"}, Case{"", ""}}) {
    std::string buf = c.in;
    EXPECT_STREQ(trimLine(buf.data()), c.out) << c.in;
  }
}

TEST(TextHelpers, SqueezeAndSkipBlanks) {
  char text[] = "  a   b \t c  ";
  squeezeBlanks(text);
  EXPECT_STREQ(text, " a b \t c ");
  EXPECT_STREQ(skipBlanks(" \t\r\n\v\fx "), "x ");
}

TEST(TextHelpers, NextWordWalksTerminatedWords) {
  char text[] = "  label:  U16  10 Caption";
  char* w = nextWord(text, kEndAtWhite);
  EXPECT_STREQ(w, "label:");
  w = nextWord(w, kPastCurrent | kEndAtWhite);
  EXPECT_STREQ(w, "U16");
  w = nextWord(w, kPastCurrent);
  EXPECT_STREQ(w, "10 Caption");
}

TEST(TextHelpers, ExpandTabs) {
  struct Case { const char* in; std::size_t n; const char* out; };
  for (Case c : {Case{"a\tb", 20, "a       b"}, Case{"\t\tx", 20, "                x"},
                 Case{"abcdefgh\ti", 20, "abcdefgh        i"}, Case{"abcdef", 4, "abcd"},
                 Case{"ab\t", 5, "ab   "}, Case{"", 3, ""}}) {
    char out[32];
    std::memset(out, 'Z', sizeof out);
    expandTabs(c.in, out, c.n);
    EXPECT_STREQ(out, c.out) << c.in;
    EXPECT_EQ(out[c.n + 1], 'Z') << "wrote past n + 1 bytes for " << c.in;
  }
}

TEST(TextHelpers, HexDigitsAndBytes) {
  const std::uint8_t bytes[] = {0x01, 0xAB, 0xF0};
  char text[7] = {};
  hexBytes(bytes, text, 3);
  EXPECT_STREQ(text, "01ABF0");
  hexBytesReversed(bytes, text, 3);
  EXPECT_STREQ(text, "F0AB01");
  for (auto [c, v] : {std::pair{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'F', 15}})
    EXPECT_EQ(hexDigitValue(c), v) << c;
}

TEST(TextHelpers, BlankNulsSwapAndUpperCase) {
  char buf[] = {'a', '\0', 'b', '\0'};
  blankNuls(buf, 3);
  EXPECT_EQ(std::string(buf, 4), std::string("a b\0", 4));

  std::uint8_t x[] = {1, 2}, y[] = {3, 4};
  swapBytes(x, y, 2);
  EXPECT_EQ(x[0], 3);
  EXPECT_EQ(y[1], 2);

  EXPECT_EQ(upperCase('a'), 'A');
  EXPECT_EQ(upperCase('z'), 'Z');
  EXPECT_EQ(upperCase('{'), '{');
  EXPECT_EQ(upperCase(0xA0), 0x80);
  EXPECT_EQ(upperCase(0xAF), 0x8F);
  EXPECT_EQ(upperCase(0xB0), 0xB0);
  EXPECT_EQ(upperCase(0xE0), 0x90);
  EXPECT_EQ(upperCase(0xEF), 0x9F);
  EXPECT_EQ(upperCase(0xF0), 0xF0);
}

}  // namespace
}  // namespace bwx
