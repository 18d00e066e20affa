#pragma once
// Numbers of 1 to 8 bytes in either byte order, as the file formats store them.

#include <cstddef>
#include <cstdint>

namespace bwx {

constexpr std::uint64_t readLe(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t i = size; i > 0; --i) v = (v << 8) | bytes[i - 1];
  return v;
}

constexpr std::uint64_t readBe(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v = (v << 8) | bytes[i];
  return v;
}

constexpr void writeLe(std::uint8_t* bytes, std::size_t size, std::uint64_t value) {
  for (std::size_t i = 0; i < size; ++i, value >>= 8) bytes[i] = static_cast<std::uint8_t>(value);
}

}  // namespace bwx
