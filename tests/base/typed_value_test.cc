/*
 * Encodes lines of a type and a number and compares the resulting bytes, or the fault, with a
 * table. Both outcomes are first flattened to one string, so a single comparison covers them and a
 * failure prints readably. The first table holds values at the edges of their types, the second
 * the nearest values beyond and texts that don't parse.
 */
#include "base/typed_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bwx {
namespace {

// A fault's text begins with "fault ", which can't be mistaken for hex digits, so a refused value
// never equals expected bytes.
std::string hexOf(const TypedBytes& bytes) {
  if (const auto* fault = std::get_if<TypedValueFault>(&bytes)) {
    return "fault " + std::string(typedValueFaultText(*fault));
  }
  std::string out;
  // Two digits and the closing NUL; an 8-bit value never needs more.
  char two[3];
  for (std::uint8_t b : std::get<std::vector<std::uint8_t>>(bytes)) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

std::string faultText(TypedValueFault f) { return "fault " + std::string(typedValueFaultText(f)); }

TEST(TypedValue, NumbersBecomeTheBytesOfTheirType) {
  // Expected bytes as Python's struct.pack writes them.
  const std::pair<const char*, std::string> cases[] = {
      {"u32be 1234", "000004d2"},
      {"u32 1234", "d2040000"},
      {"U32LE 0x4d2", "d2040000"},
      {"i16 -2", "feff"},
      {"i16be -2", "fffe"},
      {"i8 -128", "80"},
      {"u8 255", "ff"},
      {"b 7", "07"},
      {"w 0x1234", "3412"},
      {"d 1", "01000000"},
      {"q 0x1122334455667788", "8877665544332211"},
      {"u64be 18446744073709551615", "ffffffffffffffff"},
      {"i64 -9223372036854775808", "0000000000000080"},
      {"f64 3.5", "0000000000000c40"},
      {"f64be 3.5", "400c000000000000"},
      {"f32 1", "0000803f"},
      {"f32be -0.5", "bf000000"},
      {"  u16   +10  ", "0a00"},
  };
  for (const auto& [text, expected] : cases) {
    // The input is printed on failure, since the rows share this one line.
    EXPECT_EQ(hexOf(encodeTypedValue(text)), expected) << text;
  }
}

TEST(TypedValue, ValuesThatDoNotFitOrReadAreRefused) {
  const std::pair<const char*, TypedValueFault> cases[] = {
      {"u8 256", TypedValueFault::OutOfRange},
      {"u32 4294967296", TypedValueFault::OutOfRange},
      {"u16 -1", TypedValueFault::OutOfRange},
      {"i8 128", TypedValueFault::OutOfRange},
      {"i8 -129", TypedValueFault::OutOfRange},
      {"u64 18446744073709551616", TypedValueFault::OutOfRange},
      {"f32 1e39", TypedValueFault::OutOfRange},
      {"u32 12a", TypedValueFault::NotANumber},
      {"u32 0x", TypedValueFault::NotANumber},
      {"f64 pi", TypedValueFault::NotANumber},
      {"u24 1", TypedValueFault::NoType},
      {"u8be 1", TypedValueFault::NoType},
      {"f16 1", TypedValueFault::NoType},
      {"1234", TypedValueFault::NoType},
      {"u32", TypedValueFault::NoNumber},
  };
  for (const auto& [text, fault] : cases) {
    // Bytes returned instead of a fault show up here as a hex string in the failure message.
    EXPECT_EQ(hexOf(encodeTypedValue(text)), faultText(fault)) << text;
  }
}

}  // namespace
}  // namespace bwx
