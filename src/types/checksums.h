#pragma once
// The checksums a field can be declared to hold: CRC-32 (as zlib, PNG,
// gzip and ZIP compute it), Adler-32 (zlib), the ones-complement sum of
// 16-bit big-endian words (IP, UDP and TCP headers, RFC 1071), and the low
// byte of the sum of the bytes. Fed piece by piece, so that a long range
// can be read a window at a time.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bwx {

enum class ChecksumKind : std::uint8_t { None, Crc32, Adler32, Sum16, Sum8 };

class Checksum {
 public:
  explicit Checksum(ChecksumKind kind) : kind_(kind) {}
  void add(const std::uint8_t* bytes, std::size_t size);
  // The value the field should hold.
  std::uint32_t value() const;

 private:
  ChecksumKind kind_;
  std::uint32_t a_ = 1, b_ = 0;     // Adler-32
  std::uint32_t crc_ = 0xFFFFFFFF;  // CRC-32
  std::uint64_t sum_ = 0;           // the sums
  bool odd_ = false;                // Sum16: a byte of a word still waits
};

// The keyword of each kind ("CRC32" …); the digits its value is shown in.
std::string_view checksumName(ChecksumKind kind);
int checksumDigits(ChecksumKind kind);

}  // namespace bwx
