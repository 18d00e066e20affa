#pragma once
// A 64-bit hash of bytes for telling whether a file still holds what a
// command wrote there. Not for strangers' data: it is quick, not hard to
// collide on purpose. Vector multiplies over independent lanes, so that it
// keeps up with reading the bytes; AVX2 where the processor has it.

#include <cstddef>
#include <cstdint>

namespace bwx {

std::uint64_t bytesHash(const std::uint8_t* bytes, std::size_t count);

}  // namespace bwx
