#pragma once
// Small text helpers shared by the definition language, the initialisation
// file, the dumps and the editors.

#include <cstddef>
#include <cstdint>

namespace bwx {

bool isWhite(char c);  // blank, tab, LF, VT, FF, CR
const char* skipBlanks(const char* text);
void squeezeBlanks(char* text);
// Cuts at ";", drops white space at both ends; a ":" line becomes empty.
char* trimLine(char* text);
enum NextWordFlags { kPastCurrent = 1, kEndAtWhite = 2 };
// kPastCurrent: start after the current text's terminator; kEndAtWhite:
// terminate the word at the next white space.
char* nextWord(char* text, int flags);
void blankNuls(char* buffer, std::size_t n);
// destination holds n + 1 bytes: n blanks with the source written over
// them (tabs to the next multiple of 8), cut at column n, terminated at the
// column reached.
void expandTabs(const char* source, char* destination, std::size_t n);
void hexBytes(const std::uint8_t* bytes, char* text, std::size_t n);
void hexBytesReversed(const std::uint8_t* bytes, char* text, std::size_t n);
int hexDigitValue(char c);
void swapBytes(std::uint8_t* a, std::uint8_t* b, std::size_t n);
// The 256-byte upper-case table (a-z, and the Cyrillic lower case of cp866).
std::uint8_t upperCase(std::uint8_t c);

}  // namespace bwx
