// JSON strings and numbers as the batch output writes them.

#include "batch/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "../support/json_reader.h"

namespace bwx {
namespace {

TEST(JsonText, EveryByteComesBackAndOnlyPrintableAsciiGoesOut) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string out;
  appendJsonString(out, all);
  // Checks the finished text, so quotes, backslashes, zeros and bytes from 0x7F up must all have
  // become printable escapes.
  for (char c : out) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(static_cast<unsigned char>(c));
  EXPECT_NE(out.find("\\u001b"), std::string::npos);
  EXPECT_NE(out.find("\\u00ff"), std::string::npos);
  EXPECT_EQ(test::JsonReader::parse(out).text, all);
}

TEST(JsonText, IntegersBeyondADoublesMantissaAreStrings) {
  // Up to 2^53 a double holds every whole number. One more, 9007199254740993, would be rounded to
  // its neighbour, so the limit itself is still a number and the next value is quoted, on the
  // negative side too.
  constexpr std::uint64_t limit = std::uint64_t{1} << 53;
  struct Case {
    // Chooses the function to call; the value of the other kind is left at 0.
    bool isSigned;
    std::uint64_t u;
    std::int64_t s;
    const char* text;
  } cases[] = {
      {false, 0, 0, "0"},
      {false, limit, 0, "9007199254740992"},
      {false, limit + 1, 0, "\"9007199254740993\""},
      {false, std::numeric_limits<std::uint64_t>::max(), 0, "\"18446744073709551615\""},
      {true, 0, -1, "-1"},
      {true, 0, -static_cast<std::int64_t>(limit), "-9007199254740992"},
      {true, 0, -static_cast<std::int64_t>(limit) - 1, "\"-9007199254740993\""},
      {true, 0, std::numeric_limits<std::int64_t>::min(), "\"-9223372036854775808\""},
      {true, 0, std::numeric_limits<std::int64_t>::max(), "\"9223372036854775807\""},
  };
  for (const Case& c : cases) {
    std::string out;
    if (c.isSigned) appendJsonSigned(out, c.s);
    else appendJsonUnsigned(out, c.u);
    EXPECT_EQ(out, c.text);
  }
}

}  // namespace
}  // namespace bwx
