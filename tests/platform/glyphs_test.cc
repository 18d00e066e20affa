/*
 * Checks the tables that turn a code-page byte into a terminal glyph, as UTF-8 or as ASCII, and a
 * typed character back into a byte. The tests run over the byte range and compare the UTF-8 form,
 * decoded by decodeOne, with cp437CodePoint. The way back is narrower than the way out, so that
 * pictures of control bytes cannot act as keys.
 */
#include "platform/glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bwx {
namespace {

// Decodes one UTF-8 character; returns -1 for a malformed one.
long decodeOne(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() == 1 && b(0) < 0x80) return b(0);
  // For C3 A9 this gives (3 << 6) | 0x29 = 0xE9.
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (s.size() == 3 && (b(0) & 0xF0) == 0xE0)
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  // Four-byte forms end here too.
  return -1;
}

TEST(Glyphs, NoByteEverGoesOutAsAControlCharacter) {
  for (int ch = 0; ch < 256; ++ch) {
    std::string_view utf8 = glyphUtf8(static_cast<std::uint8_t>(ch));
    long cp = decodeOne(utf8);
    // Also catches a malformed glyph, which decodes to -1.
    ASSERT_GE(cp, 0x20) << "byte " << ch;
    EXPECT_NE(cp, 0x7F) << "byte " << ch;
    EXPECT_FALSE(cp >= 0x80 && cp < 0xA0) << "byte " << ch;
    EXPECT_EQ(cp, static_cast<long>(cp437CodePoint(static_cast<std::uint8_t>(ch))));
    for (char c : utf8) EXPECT_NE(static_cast<unsigned char>(c), 0x1B);

    char a = glyphAscii(static_cast<std::uint8_t>(ch));
    EXPECT_GE(a, 0x20) << "byte " << ch;
    EXPECT_LT(a, 0x7F) << "byte " << ch;
  }
}

TEST(Glyphs, EveryByteHasItsOwnGlyph) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 is shown as a blank, just like 0x20, and would count as a
  // duplicate.
  for (int ch = 1; ch < 256; ++ch) seen.insert(cp437CodePoint(static_cast<std::uint8_t>(ch)));
  EXPECT_EQ(seen.size(), 255u);
  EXPECT_EQ(cp437CodePoint(0), U' ');
}

TEST(Glyphs, KnownGlyphs) {
  struct Case {
    std::uint8_t ch;
    const char* utf8;
    char ascii;
  } cases[] = {
      {0x00, " ", ' '},      {0x01, "\u263A", '.'}, {0x10, "\u25BA", '>'}, {0x41, "A", 'A'},
      {0x7F, "\u2302", '.'}, {0x82, "\u00E9", 'e'}, {0xB3, "\u2502", '|'}, {0xC4, "\u2500", '-'},
      {0xC9, "\u2554", '+'}, {0xCD, "\u2550", '='}, {0xDB, "\u2588", '#'}, {0xFF, "\u00A0", ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyphUtf8(c.ch), c.utf8) << int(c.ch);
    EXPECT_EQ(glyphAscii(c.ch), c.ascii) << int(c.ch);
    EXPECT_EQ(glyphBytes(c.ch, GlyphSet::Utf8), c.utf8);
    EXPECT_EQ(glyphBytes(c.ch, GlyphSet::Ascii), std::string(1, c.ascii));
  }
}

TEST(Glyphs, TypedCharactersMapBackOnlyWhenPrintable) {
  for (int ch = 0x20; ch < 256; ++ch) {
    // The glyph of 0x7F is U+2302, which is refused as input below.
    if (ch == 0x7F) continue;
    EXPECT_EQ(cp437FromCodePoint(cp437CodePoint(static_cast<std::uint8_t>(ch))), ch);
  }
  // The pictures of the control bytes must not type control keys.
  for (int ch = 1; ch < 0x20; ++ch)
    EXPECT_EQ(cp437FromCodePoint(cp437CodePoint(static_cast<std::uint8_t>(ch))), -1);
  EXPECT_EQ(cp437FromCodePoint(0x2302), -1);
  EXPECT_EQ(cp437FromCodePoint(U'\u20AC'), -1);  // euro sign: not in the code page
  EXPECT_EQ(cp437FromCodePoint(0x0A), -1);
  // Greek beta is accepted for 0xE1 as well as the character which that byte itself maps to.
  EXPECT_EQ(cp437FromCodePoint(0x03B2), 0xE1);
}

}  // namespace
}  // namespace bwx
