#pragma once
// The fixed table of data types, one row per type the definition language
// knows: its keyword, element size and flag word for the compiler and the
// layout, and the screen width of one element and the routines that show
// it, take typed keys for it and store the edited text back. A row's
// position is its type number.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/key_codes.h"

namespace bwx {

// Flag bits of a type row.
namespace typeflag {
inline constexpr std::uint16_t labelable = 0x0001;
inline constexpr std::uint16_t splitField = 0x0002;
inline constexpr std::uint16_t remarkRow = 0x0004;
inline constexpr std::uint16_t characterDisplay = 0x0010;
inline constexpr std::uint16_t lengthPrefixed = 0x0020;
inline constexpr std::uint16_t zeroTerminated = 0x0040;
inline constexpr std::uint16_t offsetDirective = 0x0100;
inline constexpr std::uint16_t toAbsolute = 0x0200;
inline constexpr std::uint16_t skipForward = 0x0400;
inline constexpr std::uint16_t stepBack = 0x0800;
inline constexpr std::uint16_t embedStructure = 0x1000;
// The value's bytes stand most significant first.
inline constexpr std::uint16_t bigEndian = 0x2000;
// A two's-complement number: as a count, a negative value is no count.
inline constexpr std::uint16_t signedNumber = 0x4000;
// A LEB128 number: its row holds its bytes, as many as it takes.
inline constexpr std::uint32_t variableLength = 0x10000;
// Digits written as text in the field's width; as a count, their number.
inline constexpr std::uint32_t textNumber = 0x20000;
// A row that names a structure at a position it computes, for the view to
// follow; shown as a line of text.
inline constexpr std::uint32_t linkRow = 0x40000;
}  // namespace typeflag

// Type numbers: the rows of the table in their fixed order.
enum TypeNumber : std::uint8_t {
  kTypeC = 0,
  kTypeB,
  kTypeW,
  kTypeD,
  kTypeI8,
  kTypeI16,
  kTypeI32,
  kTypeU8,
  kTypeU16,
  kTypeU32,
  kTypeT8,
  kTypeT16,
  kTypeT32,
  kTypeP32,
  kTypeSP,
  kTypeSC,
  kTypeEmbed,     // "*"
  kTypeAbsolute,  // "."
  kTypeForward,   // "+"
  kTypeBack,      // "-"
  kTypeF32,
  kTypeF64,
  kTypeF80,
  kTypeM8,
  kTypeM16,
  kTypeM32,
  kTypeTD,
  kTypeTU,
  kTypeR,
  // The big-endian twins, then the 64-bit types; they come after the
  // older rows so that those keep their numbers.
  kTypeWBE,
  kTypeDBE,
  kTypeI16BE,
  kTypeI32BE,
  kTypeU16BE,
  kTypeU32BE,
  kTypeT16BE,
  kTypeT32BE,
  kTypeF32BE,
  kTypeF64BE,
  kTypeTUBE,
  kTypeP32BE,
  kTypeQ,
  kTypeI64,
  kTypeU64,
  kTypeQBE,
  kTypeI64BE,
  kTypeU64BE,
  kTypeTU64,
  kTypeTU64BE,
  kTypeF80BE,
  kTypeULEB,
  kTypeSLEB,
  kTypeDEC,
  kTypeOCT,
  kTypeHEX,
  kTypeGUID,
  kTypeUTF16,
  kTypeUTF16BE,
  kTypeLink,
};

inline constexpr int kTypeCount = 59;
// The longest keyword ("UTF16BE").
inline constexpr std::size_t kKeywordMax = 7;

// Room a formatted element needs at its destination, terminator included.
// The longest texts are a split field's (at most 133 characters) and the
// floating formats (about 40).
inline constexpr int kValueTextRoom = 160;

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
// part of a split field. False, with the bytes as they were, when the
// number typed does not fit the element (or the part of a split field).
using StoreValueOp = bool (*)(const char* text, std::uint8_t* bytes, std::uint32_t size,
                              std::uint32_t part, std::string_view spec);

// DataType: one type row. A routine is null where the type has none
// (directives, remarks, the date types' input, the character types' store).
struct DataType {
  char keyword[kKeywordMax + 1];  // zero-padded
  std::uint16_t size;
  std::uint32_t flags;
  std::uint16_t width;  // screen columns of one element's text
  FormatValueOp formatValue;
  AcceptKeyOp acceptKey;
  StoreValueOp storeValue;

  std::string_view name() const { return keyword; }
  bool has(std::uint32_t flag) const { return (flags & flag) != 0; }
};

extern const std::array<DataType, kTypeCount> kDataTypes;

// The row whose keyword equals keyword ignoring case, searched from the
// last row back; -1 when no row has it.
int findType(std::string_view keyword);

inline const DataType& dataType(int typeNumber) { return kDataTypes[typeNumber]; }
inline std::uint16_t typeWidth(int typeNumber) { return kDataTypes[typeNumber].width; }
// The type that reads the same field most significant byte first: the
// big-endian twin of a little-endian number type, the type itself for one
// that has no byte order (bytes, characters, directives) or is big-endian.
int bigEndianTwin(int typeNumber);

}  // namespace bwx
