#include "map/byte_stats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "map/byte_count_wide.h"

namespace bwx {

void ByteCounts::add(const ByteCounts& other) {
  for (int i = 0; i < 256; ++i) count[i] += other.count[i];
  total += other.total;
}

namespace {

constexpr std::size_t kBlock = 4096;

// Blocks of zeros or of 0xFF are the common case of an image (unused space,
// erased flash): they are told apart at their first word and counted at
// once. The byte every byte of the block is, or -1.
int uniformByte(const std::uint8_t* p, std::size_t n) {
  std::uint64_t first;
  std::memcpy(&first, p, 8);
  if (first != 0 && first != ~std::uint64_t{0}) return -1;
  std::uint64_t differ = 0;
  for (std::size_t i = 8; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    differ |= w ^ first;
  }
  return differ == 0 ? static_cast<int>(first & 0xFF) : -1;
}

// Four tables break the chain of increments on one counter that a run of
// equal bytes would make; each table counts every fourth byte of a word.
void countTables(const std::uint8_t* p, std::size_t n, std::uint64_t* count) {
  // The 32-bit counters hold what a piece of at most 1 GiB adds.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (n > 0) {
    const std::size_t piece = std::min(n, kPiece);
    std::uint32_t t[4][256] = {};
    std::size_t i = 0;
    for (; i + 8 <= piece; i += 8) {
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
    for (; i < piece; ++i) ++t[0][p[i]];
    for (int b = 0; b < 256; ++b) count[b] += std::uint64_t{t[0][b]} + t[1][b] + t[2][b] + t[3][b];
    p += piece;
    n -= piece;
  }
}

}  // namespace

void countBytes(const std::uint8_t* data, std::size_t n, ByteCounts& counts, ByteCounter how) {
  static const bool wide = wideCountAvailable();
  const bool useWide = how == ByteCounter::Fastest && wide;
  // Runs of blocks that are not all one byte go to the counter together.
  std::size_t run = 0;
  const auto countRun = [&](std::size_t end) {
    if (end > run) {
      if (useWide) countBytesWide(data + run, end - run, counts.count.data());
      else countTables(data + run, end - run, counts.count.data());
    }
  };
  for (std::size_t at = 0; at + kBlock <= n; at += kBlock) {
    const int b = uniformByte(data + at, kBlock);
    if (b < 0) continue;
    countRun(at);
    counts.count[static_cast<std::uint8_t>(b)] += kBlock;
    run = at + kBlock;
  }
  countRun(n);
  counts.total += n;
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
