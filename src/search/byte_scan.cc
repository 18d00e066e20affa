#include "search/byte_scan.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "base/vector_width.h"

namespace bwx {

namespace {

// How common a byte value is in the files people open here (executables,
// images, text): higher is more common. Only the order matters; it decides
// which pattern bytes the vector compare looks for.
int commonness(std::uint8_t b) {
  if (b == 0x00) return 255;
  if (b == 0xFF) return 200;
  if (b == ' ') return 190;
  if (std::strchr("etaoinsr", b) && b) return 170;
  if (b >= 'a' && b <= 'z') return 140;
  if (b == '\n' || b == '\r' || b == '\t') return 130;
  if (b >= '0' && b <= '9') return 120;
  if (b >= 'A' && b <= 'Z') return 110;
  if (b < 0x20) return 100;  // small integers in binary data
  if (b < 0x7F) return 90;   // punctuation
  return 50;
}

// The byte values whose compared form is target: none, one or two.
struct Forms {
  int count = 0;
  std::uint8_t value[2] = {0, 0};
  int score = 0;
};

Forms formsOf(std::uint8_t target, const std::array<std::uint8_t, 256>& fold) {
  Forms f;
  for (int b = 0; b < 256; ++b) {
    if (fold[b] != target) continue;
    if (f.count < 2) f.value[f.count] = static_cast<std::uint8_t>(b);
    ++f.count;
    f.score += commonness(static_cast<std::uint8_t>(b));
  }
  return f;
}

// How a probe's byte is compared, fixed at compile time so the scan loop
// holds no test for it: one value; two values that differ in one bit (a
// letter when folding: with that bit set in the byte one compare does); two
// other values; or there is no second probe.
enum ProbeKind : int { kOne = 0, kBit = 1, kPair = 2, kNone = 3 };

int probeKind(const BytePattern::Probe& p) {
  const int diff = p.first ^ p.second;
  if (diff == 0) return kOne;
  return (diff & (diff - 1)) == 0 ? kBit : kPair;
}

#define BWX_INLINE __attribute__((always_inline)) static

// One vector width's operations: V holds bytes, H the result of a compare
// (a vector of 0x00/0xFF bytes, or a bit mask), mask() its bits; each
// followed by the scan compiled with them. The wider ones are compiled for
// their instruction set and run only after the processor said it has it.
struct Sse2 {
  using V = __m128i;
  using H = __m128i;
  static constexpr int kWidth = 16;
  BWX_INLINE V splat(std::uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
  BWX_INLINE V load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const V*>(p));
  }
  BWX_INLINE V orBits(V x, V bits) { return _mm_or_si128(x, bits); }
  BWX_INLINE H same(V x, V a) { return _mm_cmpeq_epi8(x, a); }
  BWX_INLINE H both(H x, H y) { return _mm_and_si128(x, y); }
  BWX_INLINE H any(H x, H y) { return _mm_or_si128(x, y); }
  BWX_INLINE std::uint64_t mask(H x) { return static_cast<std::uint32_t>(_mm_movemask_epi8(x)); }
  BWX_INLINE bool none(H x) { return _mm_movemask_epi8(x) == 0; }
};

namespace sse2 {
using S = Sse2;
#include "search/byte_scan_kernel.inc"
}  // namespace sse2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
struct Avx2 {
  using V = __m256i;
  using H = __m256i;
  static constexpr int kWidth = 32;
  BWX_INLINE V splat(std::uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
  BWX_INLINE V load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
  }
  BWX_INLINE V orBits(V x, V bits) { return _mm256_or_si256(x, bits); }
  BWX_INLINE H same(V x, V a) { return _mm256_cmpeq_epi8(x, a); }
  BWX_INLINE H both(H x, H y) { return _mm256_and_si256(x, y); }
  BWX_INLINE H any(H x, H y) { return _mm256_or_si256(x, y); }
  BWX_INLINE std::uint64_t mask(H x) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)); }
  BWX_INLINE bool none(H x) { return _mm256_testz_si256(x, x) != 0; }
};

namespace avx2 {
using S = Avx2;
#include "search/byte_scan_kernel.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif
struct Avx512 {
  using V = __m512i;
  using H = __mmask64;
  static constexpr int kWidth = 64;
  BWX_INLINE V splat(std::uint8_t b) { return _mm512_set1_epi8(static_cast<char>(b)); }
  BWX_INLINE V load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
  BWX_INLINE V orBits(V x, V bits) { return _mm512_or_si512(x, bits); }
  BWX_INLINE H same(V x, V a) { return _mm512_cmpeq_epi8_mask(x, a); }
  BWX_INLINE H both(H x, H y) { return x & y; }
  BWX_INLINE H any(H x, H y) { return x | y; }
  BWX_INLINE std::uint64_t mask(H x) { return x; }
  BWX_INLINE bool none(H x) { return x == 0; }
};

namespace avx512 {
using S = Avx512;
#include "search/byte_scan_kernel.inc"
}  // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#undef BWX_INLINE

}  // namespace

BytePattern::BytePattern(const std::uint8_t* pattern, int length,
                         const std::array<std::uint8_t, 256>& fold)
    : pattern_(pattern), length_(length), exact_(true), fold_(fold) {
  for (int b = 0; b < 256; ++b)
    if (fold[b] != b) exact_ = false;
  // The two positions whose bytes are rarest; a position more than two
  // byte values fold to cannot be a probe.
  int bestScore[2] = {1 << 30, 1 << 30};
  Forms best[2];
  int bestAt[2] = {-1, -1};
  for (int i = 0; i < length; ++i) {
    Forms f = formsOf(pattern[i], fold);
    if (f.count == 0) impossible = true;
    if (f.count == 0 || f.count > 2) continue;
    // A byte repeated at another position adds nothing as a second probe.
    if (bestAt[0] >= 0 && pattern[bestAt[0]] == pattern[i]) continue;
    if (f.score < bestScore[0]) {
      bestScore[1] = bestScore[0], best[1] = best[0], bestAt[1] = bestAt[0];
      bestScore[0] = f.score, best[0] = f, bestAt[0] = i;
    } else if (f.score < bestScore[1]) {
      bestScore[1] = f.score, best[1] = f, bestAt[1] = i;
    }
  }
  auto probe = [](int at, const Forms& f) {
    return Probe{at, f.value[0], f.count == 2 ? f.value[1] : f.value[0]};
  };
  if (bestAt[0] < 0) return;  // no probe: every start is compared in full
  probed_ = true;
  rare = probe(bestAt[0], best[0]);
  if (bestAt[1] >= 0) {
    other = probe(bestAt[1], best[1]);
    twoProbes = true;
  }
}

bool BytePattern::matchesAt(const std::uint8_t* candidate) const {
  if (exact_) return std::memcmp(candidate, pattern_, static_cast<std::size_t>(length_)) == 0;
  for (int i = 0; i < length_; ++i)
    if (fold_[candidate[i]] != pattern_[i]) return false;
  return true;
}

int BytePattern::vectorWidth() { return widestVector(); }

template <bool Forward>
std::int64_t BytePattern::scanWith(const std::uint8_t* bytes, std::size_t last, int width) const {
  const int w = std::min(width, widestVector());
  if (w >= Avx512::kWidth) return avx512::scan<Forward>(*this, bytes, last);
  if (w >= Avx2::kWidth) return avx2::scan<Forward>(*this, bytes, last);
  return sse2::scan<Forward>(*this, bytes, last);
}

std::int64_t BytePattern::findFirst(const std::uint8_t* bytes, std::size_t last, int width) const {
  if (impossible) return -1;
  if (probed_) return scanWith<true>(bytes, last, width);
  for (std::size_t i = 0; i <= last; ++i)
    if (matchesAt(bytes + i)) return static_cast<std::int64_t>(i);
  return -1;
}

std::int64_t BytePattern::findLast(const std::uint8_t* bytes, std::size_t last, int width) const {
  if (impossible) return -1;
  if (probed_) return scanWith<false>(bytes, last, width);
  for (std::size_t i = last + 1; i-- > 0;)
    if (matchesAt(bytes + i)) return static_cast<std::int64_t>(i);
  return -1;
}

}  // namespace bwx
