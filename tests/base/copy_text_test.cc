/*
 * Checks the clipboard text forms by turning each one back into bytes, or by matching its exact
 * text where spacing and line breaks matter. All 256 byte values pass through Base64 and hex, so a
 * form that drops or alters one is caught. The raw form and the terminal sequence are checked on
 * short strings.
 */
#include "base/copy_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/base64_decode.h"

namespace bwx {
namespace {

// The span borrows the string's storage; a temporary argument lives only until the end of the full
// expression that makes the call.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

using test::unbase64;

TEST(CopyText, Base64MatchesTheStandardsVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) EXPECT_EQ(base64(bytesOf(plain)), encoded);
}

TEST(CopyText, EveryFormCarriesTheBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(unbase64(*copyText(bytesOf(all), CopyForm::Base64)), all);

  std::string hex = *copyText(bytesOf(all), CopyForm::HexText);
  EXPECT_EQ(hex.substr(0, 11), "00 01 02 03");
  // Two digits and a space per byte, with no space after the last: 256 * 3 - 1 = 767.
  EXPECT_EQ(hex.size(), 256u * 3 - 1);
  std::string back;
  for (std::size_t i = 0; i < hex.size(); i += 3) {
    back += static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16));
  }
  EXPECT_EQ(back, all);

  std::string c = *copyText(bytesOf("\x01\xFF" + std::string(15, 'A')), CopyForm::CArray);
  EXPECT_EQ(c,
            "{\n  0x01, 0xFF, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, "
            "0x41, 0x41, 0x41,\n  0x41\n}");
  EXPECT_EQ(*copyText({}, CopyForm::CArray), "{}");
}

TEST(CopyText, RawTextOnlyForPrintableBytes) {
  EXPECT_EQ(copyText(bytesOf("GLIBC_2.34\n"), CopyForm::RawText), "GLIBC_2.34\n");
  // The explicit length 4 keeps the NUL and the c behind it.
  EXPECT_FALSE(copyText(bytesOf(std::string("ab\0c", 4)), CopyForm::RawText).has_value());
  EXPECT_FALSE(copyText(bytesOf("ab\x1b[2J"), CopyForm::RawText).has_value());
  EXPECT_FALSE(copyText(bytesOf("caf\xC3\xA9"), CopyForm::RawText).has_value());
}

TEST(CopyText, Osc52CarriesTheTextAsBase64) {
  std::string seq = osc52Sequence("hello\n");
  ASSERT_EQ(seq.substr(0, 7), "\x1b]52;c;");
  ASSERT_EQ(seq.substr(seq.size() - 2), "\x1b\\");
  // Drops 7 lead and 2 closing characters, 9 in all.
  EXPECT_EQ(unbase64(seq.substr(7, seq.size() - 9)), "hello\n");
}

}  // namespace
}  // namespace bwx
