#pragma once
// Counting bytes with the processor's 512-bit instructions (AVX-512 with
// VPOPCNTQ, VPERMB and GFNI), where it has them: about half again as fast
// as counting into tables one byte at a time, whatever the bytes are.
//
// 512 bytes at a time are turned into eight bit planes (plane i holds bit
// i of every byte); the 16 ways the low four bits can be set and the 16 of
// the high four are ANDs of planes, and the number of bytes of value
// 16 h + l is the population count of high(h) AND low(l).

#include <cstddef>
#include <cstdint>

namespace bwx {

// Whether this processor has every instruction countBytesWide uses.
bool wideCountAvailable();

// Adds how often each byte value occurs in data[0, n) to count[0..255].
// Only where wideCountAvailable() says so.
void countBytesWide(const std::uint8_t* data, std::size_t n, std::uint64_t* count);

}  // namespace bwx
