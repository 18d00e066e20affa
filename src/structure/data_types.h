#pragma once
// The display and input side of the data types: per type number (the rows
// of kDataTypes) the screen width of one element, how its bytes become
// text, what a typed key does to the edit text and how the edited text
// becomes bytes again. Pure functions over byte and character buffers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/key_codes.h"
#include "definitions/type_table.h"
#include "structure/structure_view_row.h"

namespace bwx {

// Room a formatted element needs at its destination, terminator included:
// the room a row gives each element's text. The longest texts are a split
// field's (at most 133 characters) and the floating formats (about 40).
inline constexpr std::size_t kValueTextRoom = kElementTextRoom;

// Writes the text of one element at dest (NUL-terminated) and returns its
// length. spec is the split specification of a split field, unused by
// every other type.
using FormatValueOp = int (*)(char* dest, const std::uint8_t* bytes, std::string_view spec);

// What one typed key does to the edit text; returns the new cursor.
// keysSoFar counts the keys the edit handled before this one; spec is the
// split specification of a split field (may be null for other types).
using AcceptKeyOp = std::uint32_t (*)(char* text, std::uint32_t cursor, std::uint32_t length,
                                      std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                                      const char* spec);

// Turns the edited text into the element's size bytes; part is the current
// part of a split field. No range is checked: numbers keep their low bytes.
using StoreValueOp = void (*)(const char* text, std::uint8_t* bytes, std::uint32_t size,
                              std::uint32_t part, std::string_view spec);

// TypeOps: the width and the three routines of one type row; a routine is
// null where the type has none (directives, remarks, the date types'
// input, the character types' store).
struct TypeOps {
  std::uint16_t width;
  FormatValueOp formatValue;
  AcceptKeyOp acceptKey;
  StoreValueOp storeValue;
};

extern const std::array<TypeOps, kTypeCount> kTypeOps;

inline const TypeOps& typeOps(int typeNumber) { return kTypeOps[typeNumber]; }
inline std::uint16_t typeWidth(int typeNumber) { return kTypeOps[typeNumber].width; }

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
