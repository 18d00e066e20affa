/*
 * Translates between code-page-437 bytes and the bytes or code points a terminal uses. codePoint
 * picks the Unicode value for a byte, and buildUtf8 encodes all 256 of them at compile time, so
 * drawing a cell is a table lookup. The string views handed out point into these constant tables
 * and stay valid for the whole run. The way back searches the upper half only.
 */
#include "platform/glyphs.h"

#include <array>

namespace bwx {
namespace {

// The PC ROM font's pictures for the control bytes, then the upper half.
constexpr char32_t kLow[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The position is the byte minus 0x80, and the reverse search relies on it too, so entries must
// keep their order: 0xE1 is index 0x61, which holds 0x00DF.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Shapes for frames, arrows and shades, base letters for accented ones.
constexpr char kAscii[257] =
    " ..............."
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~."
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    ":%#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

// Each glyph's UTF-8 bytes, built once at compile time.
struct Utf8Glyph {
  // Room for the longest form encode can write; the tables hold nothing above 0xFFFF, so three
  // bytes are the most in use.
  char bytes[4] = {};
  std::uint8_t length = 0;
};

// Writes the UTF-8 form to out, which needs room for up to four bytes, and returns the length
// without adding a terminator. For example, 0x2502 becomes E2 94 82.
constexpr int encode(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// Takes 0 to 255 only, as the table lookups are unchecked. 0x7F lies between the two tables and so
// has its own case.
constexpr char32_t codePoint(int ch) {
  if (ch < 0x20) return kLow[ch];
  if (ch < 0x7F) return static_cast<char32_t>(ch);
  if (ch == 0x7F) return 0x2302;
  return kHigh[ch - 0x80];
}

constexpr std::array<Utf8Glyph, 256> buildUtf8() {
  std::array<Utf8Glyph, 256> t{};
  // An int counter, since an 8-bit one would wrap to 0 before reaching 256.
  for (int i = 0; i < 256; ++i)
    t[i].length = static_cast<std::uint8_t>(encode(codePoint(i), t[i].bytes));
  return t;
}

constexpr std::array<Utf8Glyph, 256> kUtf8 = buildUtf8();

}  // namespace

char32_t cp437CodePoint(std::uint8_t ch) { return codePoint(ch); }

std::string_view glyphUtf8(std::uint8_t ch) { return {kUtf8[ch].bytes, kUtf8[ch].length}; }

char glyphAscii(std::uint8_t ch) { return kAscii[ch]; }

std::string_view glyphBytes(std::uint8_t ch, GlyphSet set) {
  if (set == GlyphSet::Utf8) return glyphUtf8(ch);
  // Points at the table entry rather than a local copy, so the view outlives the call.
  return {&kAscii[ch], 1};
}

int cp437FromCodePoint(char32_t cp) {
  // ASCII maps to itself; control codes and 0x7F match nothing below either and end as -1.
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  // Glyphs that fonts commonly draw for the same cells.
  switch (cp) {
    // Reached only when the exact search fails. These do not survive a round trip: 0x03B2 gives
    // 0xE1, which draws as 0x00DF.
    case 0x03B2: return 0xE1;  // beta for sharp s
    case 0x03BC: return 0xE6;  // Greek mu for micro sign
    case 0x2208: return 0xEE;  // element-of for epsilon
    default: return -1;
  }
}

}  // namespace bwx
