#pragma once
// A number typed with its type ("u32be 1234", "i16 -2", "f64 3.5",
// "q 0x1122334455667788") turned into the bytes the file would hold: what
// the search looks for and what an inspector row writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bwx {

// The number types a value may be typed in.
enum class NumberKind { Unsigned, Signed, Float };

struct NumberType {
  NumberKind kind = NumberKind::Unsigned;
  int size = 1;  // bytes: 1, 2, 4 or 8
  bool bigEndian = false;
  friend bool operator==(const NumberType&, const NumberType&) = default;
};

// The type named by a word: u8 i8 u16 i16 u32 i32 u64 i64 f32 f64, each
// with an optional "le" or "be" (little-endian when neither), and the
// short names b, w, d, q for the unsigned 1, 2, 4 and 8 bytes; case does
// not matter.
[[nodiscard]] std::optional<NumberType> numberTypeNamed(std::string_view word);

// Why a typed value gives no bytes.
enum class TypedValueFault { NoType, NoNumber, NotANumber, OutOfRange };
[[nodiscard]] std::string_view typedValueFaultText(TypedValueFault fault);

using TypedBytes = std::variant<std::vector<std::uint8_t>, TypedValueFault>;

// The bytes of text (a number, decimal, "0x" hex, or for a float any form
// strtod reads) stored as type; a number that does not fit is refused.
[[nodiscard]] TypedBytes encodeNumber(const NumberType& type, std::string_view text);

// "TYPE NUMBER" as one text.
[[nodiscard]] TypedBytes encodeTypedValue(std::string_view text);

}  // namespace bwx
