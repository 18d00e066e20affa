#include "map/byte_stats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bwx {

void ByteCounts::add(const ByteCounts& other) {
  for (int i = 0; i < 256; ++i) count[i] += other.count[i];
  total += other.total;
}

namespace {

constexpr std::size_t kBlock = 4096;

// Blocks of zeros are the common case of an image (erased or unused
// space): they are told apart with wide loads and counted at once.
bool allZero(const std::uint8_t* p, std::size_t n) {
  std::uint64_t acc = 0;
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    acc |= w;
  }
  return acc == 0;
}

// Four tables break the chain of increments on one counter that a run of
// equal bytes would make; each table counts every fourth byte of a word.
void countBlock(const std::uint8_t* p, std::size_t n, std::uint32_t (&t)[4][256]) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    ++t[0][w & 0xFF];
    ++t[1][(w >> 8) & 0xFF];
    ++t[2][(w >> 16) & 0xFF];
    ++t[3][(w >> 24) & 0xFF];
    ++t[0][(w >> 32) & 0xFF];
    ++t[1][(w >> 40) & 0xFF];
    ++t[2][(w >> 48) & 0xFF];
    ++t[3][w >> 56];
  }
  for (; i < n; ++i) ++t[0][p[i]];
}

}  // namespace

void countBytes(const std::uint8_t* data, std::size_t n, ByteCounts& counts) {
  // The tables' 32-bit counters hold what one call adds of a piece at a time.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (n > 0) {
    const std::size_t piece = std::min(n, kPiece);
    std::uint32_t t[4][256] = {};
    std::uint64_t zeros = 0;
    for (std::size_t at = 0; at < piece; at += kBlock) {
      const std::size_t len = std::min(kBlock, piece - at);
      if (len == kBlock && allZero(data + at, len)) zeros += len;
      else countBlock(data + at, len, t);
    }
    for (int b = 0; b < 256; ++b)
      counts.count[b] += std::uint64_t{t[0][b]} + t[1][b] + t[2][b] + t[3][b];
    counts.count[0] += zeros;
    counts.total += piece;
    data += piece;
    n -= piece;
  }
}

double entropyBits(const ByteCounts& counts) {
  if (counts.total == 0) return 0.0;
  const double total = static_cast<double>(counts.total);
  double h = 0.0;
  for (std::uint64_t c : counts.count) {
    if (c == 0) continue;
    const double p = static_cast<double>(c) / total;
    h -= p * std::log2(p);
  }
  return std::max(0.0, h);
}

MapClass classify(const ByteCounts& counts, double entropy) {
  const std::uint64_t n = counts.total;
  if (n == 0) return MapClass::Unknown;
  if (counts.count[0x00] == n) return MapClass::Zero;
  if (counts.count[0xFF] == n) return MapClass::Ones;
  std::uint64_t printable = counts.count['\t'] + counts.count['\n'] + counts.count['\r'];
  for (int b = 0x20; b < 0x7F; ++b) printable += counts.count[b];
  if (printable * 10 >= n * 9) return MapClass::Text;
  // A stretch of n bytes holds at most log2(n) bits per byte: a short one
  // is measured against what it could reach. Below 64 bytes nothing says
  // compressed.
  constexpr double kHighEntropy = 7.2;
  const double reachable = std::min(8.0, std::log2(static_cast<double>(n)));
  if (n >= 64 && entropy >= kHighEntropy * reachable / 8.0) return MapClass::Random;
  return MapClass::Other;
}

std::string_view mapClassName(MapClass c) {
  switch (c) {
    case MapClass::Zero: return "zero";
    case MapClass::Ones: return "0xFF";
    case MapClass::Text: return "text";
    case MapClass::Random: return "high entropy";
    case MapClass::Other: return "other";
    case MapClass::Unknown: break;
  }
  return "not yet mapped";
}

std::string_view mapClassKey(MapClass c) {
  switch (c) {
    case MapClass::Zero: return "zero";
    case MapClass::Ones: return "ff";
    case MapClass::Text: return "text";
    case MapClass::Random: return "random";
    case MapClass::Other: return "other";
    case MapClass::Unknown: break;
  }
  return "unknown";
}

}  // namespace bwx
