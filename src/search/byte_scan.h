#pragma once
// The scan inside one loaded stretch: a vector compare of two of the
// pattern's rarest bytes (each in all the forms that fold to it) picks the
// candidates, and only those are compared in full. SSE2 is the baseline;
// AVX2 or AVX-512 is used where the processor has it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace bwx {

class BytePattern {
 public:
  // pattern: the compared forms; fold: the compared form of every byte value.
  BytePattern(const std::uint8_t* pattern, int length, const std::array<std::uint8_t, 256>& fold);

  // The lowest start in [0, last] where the pattern matches bytes, or -1.
  // bytes must hold last + length bytes. width: the widest vector to use,
  // 16, 32 or 64 bytes; the processor's widest when it has no wider one.
  std::int64_t findFirst(const std::uint8_t* bytes, std::size_t last,
                         int width = vectorWidth()) const;
  // The highest such start, or -1.
  std::int64_t findLast(const std::uint8_t* bytes, std::size_t last,
                        int width = vectorWidth()) const;

  // The widest vector this processor has: 16, 32 or 64.
  static int vectorWidth();

  // A probe: the offset of one pattern byte and the (at most two) byte
  // values whose compared form it is.
  struct Probe {
    int at = 0;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
  };

  bool matchesAt(const std::uint8_t* candidate) const;

  Probe rare;
  Probe other;
  bool twoProbes = false;
  // No byte value folds to some pattern byte: nothing can match.
  bool impossible = false;

 private:
  template <bool Forward>
  std::int64_t scanWith(const std::uint8_t* bytes, std::size_t last, int width) const;
  bool probed_ = false;
  const std::uint8_t* pattern_;
  int length_;
  bool exact_;
  const std::array<std::uint8_t, 256>& fold_;
};

}  // namespace bwx
