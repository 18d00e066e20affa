#pragma once
// Small text helpers shared by the definition language, the initialisation
// file, the help file, the dumps and the editors.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bwx {

// The upper-case hexadecimal digits, indexed by value.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Blank, tab, LF, VT, FF, CR: the white space of every text the program reads.
constexpr bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
const char* skipBlanks(const char* text);
// Cuts at ";", drops white space at both ends; a ":" line becomes empty.
char* trimLine(char* text);
// Every tab turned into the blanks that reach the next multiple of eight
// columns; the result is cut at limit columns.
std::string expandTabs(std::string_view text, std::size_t limit = std::string::npos);
// 2 * n digits, the bytes in their order / the last byte first (a
// little-endian number as it reads).
void hexBytes(const std::uint8_t* bytes, char* text, std::size_t n);
void hexBytesReversed(const std::uint8_t* bytes, char* text, std::size_t n);
// The 256-byte upper-case table (a-z, and the Cyrillic lower case of cp866).
std::uint8_t upperCase(std::uint8_t c);

}  // namespace bwx
