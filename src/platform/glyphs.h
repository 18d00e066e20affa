#pragma once
// Code-page-437 glyphs: how each cell character is drawn on a UTF-8 terminal
// (its Unicode glyph) or on any other (a printable ASCII stand-in), and the
// way back from a typed Unicode character to its code-page-437 byte.

#include <cstdint>
#include <string_view>

namespace bwx {

// How cell characters go out to the terminal.
enum class GlyphSet { Utf8, Ascii };

// The Unicode code point drawn for a code-page-437 byte; 0 draws as a blank.
char32_t cp437CodePoint(std::uint8_t ch);

// The UTF-8 bytes of that glyph (1 to 3 bytes, never a control character).
std::string_view glyphUtf8(std::uint8_t ch);

// A printable ASCII character (0x20..0x7E) standing in for the byte.
char glyphAscii(std::uint8_t ch);

// The bytes a cell character goes out as in the given set.
std::string_view glyphBytes(std::uint8_t ch, GlyphSet set);

// The code-page-437 byte for a typed character, or -1 when there is none.
// Only printable characters map: the glyphs of the control bytes 0x01..0x1F
// and 0x7F do not, so typing one never produces a control key.
int cp437FromCodePoint(char32_t cp);

}  // namespace bwx
