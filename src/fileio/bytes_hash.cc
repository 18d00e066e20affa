/*
 * Folds a byte range into 64 bits by running whole stripes through independent vector lanes, then
 * mixing in the lanes and the leftover bytes one at a time. The entry point picks the 32-byte or
 * the 16-byte vector loop by the processor's vector width. The loops share the final scalar fold
 * but differ in stripe size and lane count, so the same bytes generally hash differently in each.
 * Compare hashes only when the same loop made them.
 */
#include "fileio/bytes_hash.h"

#include <immintrin.h>

#include "base/vector_width.h"

namespace bwx {

namespace {

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

// Each lane adds the product of its two halves after they were mixed with
// a key, and the word itself with its halves swapped, so that a product of
// zero still leaves the word in the sum.
constexpr std::uint64_t kKeys[8] = {
    0x1f67b3b7a4a44072LL, 0xdb979083e96dd4deLL, 0xbe4ba423396cfeb8LL, 0x1cad21f72c81017cLL,
    0x4c263a81e69035e0LL, 0x8e2443f7744608b8LL, 0x2172ffcc7dd05a82LL, 0x78e5c0cc4ee679cbLL};

long long key64(std::uint64_t k) { return static_cast<long long>(k); }

// The lanes folded into one value, with the bytes after the last whole
// stripe.
std::uint64_t finish(const std::uint64_t* lanes, int count, const std::uint8_t* rest,
                     std::size_t restCount, std::size_t total) {
  // The length seeds the hash, so inputs that differ only in trailing zero bytes start from
  // different values.
  std::uint64_t h = total * kMul;
  for (int k = 0; k < count; ++k) {
    h = (h ^ lanes[k]) * kMul;
    h ^= h >> 29;
  }
  for (std::size_t i = 0; i < restCount; ++i) h = (h ^ rest[i]) * kMul;
  return h ^ (h >> 31);
}

std::uint64_t hashSse2(const std::uint8_t* p, std::size_t n) {
  __m128i key[4], acc[4];
  for (int k = 0; k < 4; ++k) {
    key[k] = _mm_set_epi64x(key64(kKeys[2 * k + 1]), key64(kKeys[2 * k]));
    acc[k] = _mm_set1_epi64x(static_cast<long long>(n) + k);
  }
  std::size_t i = 0;
  // For n = 200, three stripes cover 192 bytes and finish takes the last 8; the AVX2 loop does one
  // stripe of 128 and leaves 72.
  for (; i + 64 <= n; i += 64) {
    for (int k = 0; k < 4; ++k) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
      const __m128i x = _mm_xor_si128(d, key[k]);
      // The multiply reads only the low 32 bits of each 64-bit lane, so the shift brings the high
      // half down as the other factor.
      const __m128i product = _mm_mul_epu32(x, _mm_srli_epi64(x, 32));
      const __m128i swapped = _mm_shuffle_epi32(d, _MM_SHUFFLE(2, 3, 0, 1));
      acc[k] = _mm_add_epi64(acc[k], _mm_add_epi64(product, swapped));
    }
  }
  std::uint64_t lanes[8];
  for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 2 * k), acc[k]);
  return finish(lanes, 8, p + i, n - i, n);
}

__attribute__((target("avx2"))) std::uint64_t hashAvx2(const std::uint8_t* p, std::size_t n) {
  __m256i key[4], acc[4];
  for (int k = 0; k < 4; ++k) {
    // The upper half takes the next pair of keys, wrapping at eight: k = 3 uses keys 6, 7, 0 and
    // 1.
    key[k] = _mm256_set_epi64x(key64(kKeys[(2 * k + 3) % 8]), key64(kKeys[(2 * k + 2) % 8]),
                               key64(kKeys[2 * k + 1]), key64(kKeys[2 * k]));
    acc[k] = _mm256_set1_epi64x(static_cast<long long>(n) + k);
  }
  std::size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    for (int k = 0; k < 4; ++k) {
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32 * k));
      const __m256i x = _mm256_xor_si256(d, key[k]);
      const __m256i product = _mm256_mul_epu32(x, _mm256_srli_epi64(x, 32));
      const __m256i swapped = _mm256_shuffle_epi32(d, _MM_SHUFFLE(2, 3, 0, 1));
      acc[k] = _mm256_add_epi64(acc[k], _mm256_add_epi64(product, swapped));
    }
  }
  std::uint64_t lanes[16];
  for (int k = 0; k < 4; ++k)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes + 4 * k), acc[k]);
  return finish(lanes, 16, p + i, n - i, n);
}

}  // namespace

std::uint64_t bytesHash(const std::uint8_t* bytes, std::size_t count) {
  return widestVector() >= 32 ? hashAvx2(bytes, count) : hashSse2(bytes, count);
}

}  // namespace bwx
