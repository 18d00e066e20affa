#pragma once
// How the bytes of the data types become text: the routines the type
// table's rows point at for display, and the number, split field, date and
// extended-float helpers they share. Pure functions over byte and
// character buffers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "types/split_field.h"
#include "types/type_table.h"

namespace bwx {

// The display routines of the type table's rows (FormatValueOp).
int formatChar(char* dest, const std::uint8_t* bytes, std::string_view spec);
// Most significant byte first: a little-endian number as it reads.
template <int N>
int formatHexValue(char* dest, const std::uint8_t* bytes, std::string_view spec);
// The bytes as they lie in the file.
template <int N>
int formatHexBytes(char* dest, const std::uint8_t* bytes, std::string_view spec);
template <int N>
int formatSigned(char* dest, const std::uint8_t* bytes, std::string_view spec);
template <int N>
int formatUnsigned(char* dest, const std::uint8_t* bytes, std::string_view spec);
template <int N>
int formatSplitField(char* dest, const std::uint8_t* bytes, std::string_view spec);
// Segment (high word) before offset (low word).
int formatPointer(char* dest, const std::uint8_t* bytes, std::string_view spec);
int formatF32(char* dest, const std::uint8_t* bytes, std::string_view spec);
int formatF64(char* dest, const std::uint8_t* bytes, std::string_view spec);
int formatF80(char* dest, const std::uint8_t* bytes, std::string_view spec);
int formatTD(char* dest, const std::uint8_t* bytes, std::string_view spec);
int formatTU(char* dest, const std::uint8_t* bytes, std::string_view spec);
int formatTU64(char* dest, const std::uint8_t* bytes, std::string_view spec);
// A GUID in its usual text form; its first three groups are stored
// little-endian, as GPT and UEFI keep them.
int formatGuid(char* dest, const std::uint8_t* bytes, std::string_view spec);
// One UTF-16 code unit: a printable ASCII character as itself, any other
// as ".".
int formatUtf16(char* dest, const std::uint8_t* bytes, std::string_view spec);

// A LEB128 number over at most size bytes: its value (sign-extended when
// isSigned) and how many bytes it took; 0 bytes when the last one read
// still asked for more.
struct Leb128 {
  std::uint64_t value = 0;
  int length = 0;
};
Leb128 readLeb128(const std::uint8_t* bytes, int size, bool isSigned);
// The number that a text field's digits in the radix write, leading and
// trailing blanks and 0 bytes skipped; nothing when other characters
// stand between them or there are no digits.
std::optional<std::uint64_t> readTextNumber(const std::uint8_t* bytes, int size, int radix);

// A big-endian twin shows exactly what its little-endian type does with
// the element's bytes in the other order.
template <FormatValueOp Format, int N>
int formatReversed(char* dest, const std::uint8_t* bytes, std::string_view spec) {
  std::uint8_t reversed[N];
  for (int i = 0; i < N; ++i) reversed[i] = bytes[N - 1 - i];
  return Format(dest, reversed, spec);
}

// The text of one element of the type, or an empty text for a type that
// has no display.
std::string formatValueText(int typeNumber, const std::uint8_t* bytes, std::string_view spec = {});

// A split field's text and column table over the value of size bytes.
SplitText formatSplit(const std::uint8_t* bytes, int size, std::string_view spec);
// formatSplit over one element of a split type, in the type's byte order.
SplitText formatSplitOf(int typeNumber, const std::uint8_t* bytes, std::string_view spec);
// The columns that part values of width bits take: digits of 2^bits - 1,
// plus one.
int splitColumnWidth(int bits);
// The value of one part of a split field (one bit when bit by bit).
std::uint32_t splitPartValue(const std::uint8_t* bytes, int size, std::string_view spec,
                             std::uint32_t part);

// size bytes (at most 8) as an unsigned number, the first byte the least
// significant unless bigEndian.
std::uint64_t readNumber(const std::uint8_t* bytes, int size, bool bigEndian);
// The low size bytes of value as a two's-complement number.
std::int64_t signExtend(std::uint64_t value, int size);

// The calendar form of the date types: "Www Mmm dd hh:mm:ss yyyy", 24
// characters, the form of the C library's asctime without its newline.
std::string formatPackedDate(std::uint16_t time, std::uint16_t date);
std::string formatEpochSeconds(std::uint32_t seconds);
// The same form for any 64-bit count of seconds; a year beyond 9999 is
// shown with all its digits.
std::string formatEpochSeconds64(std::uint64_t seconds);

// The x87 80-bit extended format, read and written as its ten bytes.
long double readExtended(const std::uint8_t* bytes);
void writeExtended(long double value, std::uint8_t* bytes);

}  // namespace bwx
