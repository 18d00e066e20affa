/*
 * Folds bytes into a running checksum and derives the finished value from it. The kind chosen at
 * construction decides which members add() updates and value() reads. Since all progress is in
 * those members, consecutive pieces may be added in separate calls, and value() changes nothing,
 * so adding can go on after it.
 */
#include "types/checksums.h"

#include <array>

namespace bwx {

namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // One step per bit, lowest bit first, with the CRC-32 polynomial in its bit-reversed form.
    // Doing the eight steps here lets add() handle a byte with one lookup.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}();

constexpr std::uint32_t kAdlerModulus = 65521;
// Bytes that can be summed before the Adler sums need reducing.
constexpr std::size_t kAdlerRun = 5552;

}  // namespace

void Checksum::add(const std::uint8_t* bytes, std::size_t size) {
  switch (kind_) {
    case ChecksumKind::Crc32:
      for (std::size_t i = 0; i < size; ++i)
        crc_ = kCrcTable[(crc_ ^ bytes[i]) & 0xFF] ^ (crc_ >> 8);
      break;
    case ChecksumKind::Adler32:
      while (size > 0) {
        const std::size_t run = size < kAdlerRun ? size : kAdlerRun;
        // The order matters: b_ sums the values of a_ after each byte. Bytes 1 and 2 take a_ from
        // 1 to 2 and 4, and b_ from 0 to 2 and 6.
        for (std::size_t i = 0; i < run; ++i) a_ += bytes[i], b_ += a_;
        a_ %= kAdlerModulus, b_ %= kAdlerModulus;
        bytes += run, size -= run;
      }
      break;
    case ChecksumKind::Sum16:
      // odd_ outlives the call, so a piece of odd length leaves the next one starting on a low
      // byte: 0x12 and 0x34 added separately still sum to 0x1234.
      for (std::size_t i = 0; i < size; ++i, odd_ = !odd_)
        sum_ += odd_ ? bytes[i] : std::uint64_t{bytes[i]} << 8;
      break;
    case ChecksumKind::Sum8:
      for (std::size_t i = 0; i < size; ++i) sum_ += bytes[i];
      break;
    case ChecksumKind::None: break;
  }
}

std::uint32_t Checksum::value() const {
  switch (kind_) {
    case ChecksumKind::Crc32: return crc_ ^ 0xFFFFFFFFu;
    case ChecksumKind::Adler32: return (b_ << 16) | a_;
    // Carries are folded back in until 16 bits remain: 0x1FFFF becomes 0x10000, then 1, and the
    // complement gives 0xFFFE.
    case ChecksumKind::Sum16: {
      // An odd last byte is the high byte of a word padded with zero.
      std::uint64_t s = sum_;
      while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
      return static_cast<std::uint32_t>(~s & 0xFFFF);
    }
    case ChecksumKind::Sum8: return static_cast<std::uint32_t>(sum_ & 0xFF);
    case ChecksumKind::None: break;
  }
  return 0;
}

std::string_view checksumName(ChecksumKind kind) {
  switch (kind) {
    case ChecksumKind::Crc32: return "CRC32";
    case ChecksumKind::Adler32: return "ADLER32";
    case ChecksumKind::Sum16: return "SUM16";
    case ChecksumKind::Sum8: return "SUM8";
    case ChecksumKind::None: break;
  }
  return {};
}

int checksumDigits(ChecksumKind kind) {
  return kind == ChecksumKind::Sum16 ? 4 : kind == ChecksumKind::Sum8 ? 2 : 8;
}

}  // namespace bwx
