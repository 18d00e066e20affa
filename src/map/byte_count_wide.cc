#include "map/byte_count_wide.h"

#include <immintrin.h>

#include <algorithm>

// GCC 12 takes the intrinsics' deliberately undefined starting values of
// the unpack and shuffle instructions for a read of uninitialised memory.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace bwx {

#define BWX_WIDE __attribute__((target("avx512f,avx512bw,avx512vpopcntdq,avx512vbmi,gfni")))

bool wideCountAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("gfni");
}

namespace {

constexpr std::size_t kBlock = 512;  // bytes turned into planes at once
constexpr int kChunk = 8;            // blocks whose planes are kept at once

// The 16 ANDs of planes a, a+1, a+2, a+3 (each plain or inverted), by the
// value of those four bits.
BWX_WIDE inline void nibbleMasks(const __m512i* plane, __m512i* out) {
  // 0x55: NOT of the first operand; the other two are ignored.
  const __m512i inv[4] = {_mm512_ternarylogic_epi64(plane[0], plane[0], plane[0], 0x55),
                          _mm512_ternarylogic_epi64(plane[1], plane[1], plane[1], 0x55),
                          _mm512_ternarylogic_epi64(plane[2], plane[2], plane[2], 0x55),
                          _mm512_ternarylogic_epi64(plane[3], plane[3], plane[3], 0x55)};
  __m512i low2[4], high2[4];
  for (int v = 0; v < 4; ++v) {
    low2[v] = _mm512_and_si512((v & 1) ? plane[0] : inv[0], (v & 2) ? plane[1] : inv[1]);
    high2[v] = _mm512_and_si512((v & 1) ? plane[2] : inv[2], (v & 2) ? plane[3] : inv[3]);
  }
  for (int hi = 0; hi < 4; ++hi)
    for (int lo = 0; lo < 4; ++lo) out[hi * 4 + lo] = _mm512_and_si512(low2[lo], high2[hi]);
}

// The nibble masks of 512 bytes at p: high[h] has a bit set for each byte
// whose high four bits are h, low[l] for each whose low four are l, at the
// same bit for the same byte.
BWX_WIDE inline void blockMasks(const std::uint8_t* p, __m512i* high, __m512i* low) {
  // GF2P8AFFINEQB with the bytes as the matrix transposes each 8 x 8 bit
  // square: byte i of a quadword then holds bit i of its eight bytes.
  const __m512i unit = _mm512_set1_epi64(static_cast<long long>(0x8040201008040201ull));
  // Gathers byte i of every quadword into quadword i.
  alignas(64) static constexpr std::uint8_t kGather[64] = {
      0,  8,  16, 24, 32, 40, 48, 56, 1,  9,  17, 25, 33, 41, 49, 57, 2,  10, 18, 26, 34, 42,
      50, 58, 3,  11, 19, 27, 35, 43, 51, 59, 4,  12, 20, 28, 36, 44, 52, 60, 5,  13, 21, 29,
      37, 45, 53, 61, 6,  14, 22, 30, 38, 46, 54, 62, 7,  15, 23, 31, 39, 47, 55, 63};
  const __m512i gather = _mm512_load_si512(kGather);
  __m512i r[8];
  for (int k = 0; k < 8; ++k) {
    const __m512i d = _mm512_loadu_si512(p + 64 * k);
    r[k] = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, gather,
                                         _mm512_gf2p8affine_epi64_epi8(unit, d, 0));
  }
  // r[k] quadword i is plane i of the k-th 64 bytes: a transpose of 8 x 8
  // quadwords (pairs within 128-bit lanes, then lanes) makes plane[i]
  // quadword k of the same.
  __m512i s[8], u[8], plane[8];
  for (int k = 0; k < 4; ++k) {
    s[2 * k] = _mm512_unpacklo_epi64(r[2 * k], r[2 * k + 1]);
    s[2 * k + 1] = _mm512_unpackhi_epi64(r[2 * k], r[2 * k + 1]);
  }
  for (int k = 0; k < 2; ++k)
    for (int m = 0; m < 2; ++m) {
      u[4 * k + m] = _mm512_shuffle_i64x2(s[4 * k + m], s[4 * k + m + 2], 0x88);
      u[4 * k + m + 2] = _mm512_shuffle_i64x2(s[4 * k + m], s[4 * k + m + 2], 0xDD);
    }
  for (int m = 0; m < 4; ++m) {
    plane[m] = _mm512_shuffle_i64x2(u[m], u[m + 4], 0x88);
    plane[m + 4] = _mm512_shuffle_i64x2(u[m], u[m + 4], 0xDD);
  }
  nibbleMasks(plane, low);
  nibbleMasks(plane + 4, high);
}

// Scalar counting of what is left after the whole blocks.
void countTail(const std::uint8_t* p, std::size_t n, std::uint64_t* count) {
  for (std::size_t i = 0; i < n; ++i) ++count[p[i]];
}

}  // namespace

BWX_WIDE void countBytesWide(const std::uint8_t* data, std::size_t n, std::uint64_t* count) {
  const std::size_t blocks = n / kBlock;
  if (blocks > 0) {
    // acc[v]: eight partial counts of value v (one per quadword lane).
    alignas(64) __m512i acc[256];
    for (__m512i& a : acc) a = _mm512_setzero_si512();
    alignas(64) __m512i high[kChunk][16], low[kChunk][16];
    for (std::size_t first = 0; first < blocks; first += kChunk) {
      const int chunk = static_cast<int>(std::min<std::size_t>(kChunk, blocks - first));
      for (int b = 0; b < chunk; ++b)
        blockMasks(data + (first + static_cast<std::size_t>(b)) * kBlock, high[b], low[b]);
      // One high nibble at a time, its 16 counters in registers; a high
      // nibble no byte of the chunk has is passed over (text and code use
      // few of them).
      for (int h = 0; h < 16; ++h) {
        __m512i any = high[0][h];
        for (int b = 1; b < chunk; ++b) any = _mm512_or_si512(any, high[b][h]);
        if (_mm512_test_epi64_mask(any, any) == 0) continue;
        __m512i a[16];
#pragma GCC unroll 16
        for (int l = 0; l < 16; ++l) a[l] = acc[h * 16 + l];
        for (int b = 0; b < chunk; ++b) {
          const __m512i hv = high[b][h];
#pragma GCC unroll 16
          for (int l = 0; l < 16; ++l)
            a[l] = _mm512_add_epi64(a[l], _mm512_popcnt_epi64(_mm512_and_si512(hv, low[b][l])));
        }
#pragma GCC unroll 16
        for (int l = 0; l < 16; ++l) acc[h * 16 + l] = a[l];
      }
    }
    for (int v = 0; v < 256; ++v) {
      alignas(64) std::uint64_t lanes[8];
      _mm512_store_si512(lanes, acc[v]);
      for (std::uint64_t c : lanes) count[v] += c;
    }
  }
  countTail(data + blocks * kBlock, n - blocks * kBlock, count);
}

}  // namespace bwx
