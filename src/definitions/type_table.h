#pragma once
// The fixed table of data types: keyword, element size and flag word of
// every type the definition language knows. A row's position is its type
// number; the display and input routines of src/structure are indexed by
// the same numbers.

#include <array>
#include <cstdint>
#include <string_view>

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
};

inline constexpr int kTypeCount = 49;
// The longest keyword ("TU64BE").
inline constexpr std::size_t kKeywordMax = 6;

// DataType: what the compiler and the layout need of one type row.
struct DataType {
  char keyword[kKeywordMax + 1];  // zero-padded
  std::uint16_t size;
  std::uint16_t flags;

  std::string_view name() const { return keyword; }
  bool has(std::uint16_t flag) const { return (flags & flag) != 0; }
};

extern const std::array<DataType, kTypeCount> kDataTypes;

// The row whose keyword equals keyword ignoring case, searched from the
// last row back; -1 when no row has it.
int findType(std::string_view keyword);

inline const DataType& dataType(int typeNumber) { return kDataTypes[typeNumber]; }

}  // namespace bwx
