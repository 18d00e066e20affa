#pragma once
// The pieces of JSON text the batch output is made of. Every string is
// written so that no byte of it reaches a terminal raw: only printable
// ASCII stays as it is, every other byte becomes \u00XX of its value.

#include <cstdint>
#include <string>
#include <string_view>

namespace bwx {

// The largest magnitude a JSON reader is sure to hold exactly (a double's
// 53-bit mantissa); integers beyond it are written as strings.
inline constexpr std::uint64_t kJsonExactLimit = std::uint64_t{1} << 53;

void appendJsonString(std::string& out, std::string_view bytes);
// The inside of a string, for one written piece by piece.
void appendJsonEscaped(std::string& out, std::string_view bytes);
// A number while it is exact in a double, else its decimal digits as a string.
void appendJsonUnsigned(std::string& out, std::uint64_t value);
void appendJsonSigned(std::string& out, std::int64_t value);

}  // namespace bwx
