// The hash that tells whether a file still holds a command's bytes: any one
// byte changed, anywhere (a vector lane, a stripe's end, the bytes after the
// last whole stripe), and the hash differs.

#include "fileio/bytes_hash.h"

#include <gtest/gtest.h>

#include <vector>

namespace bwx {
namespace {

TEST(BytesHash, AnyOneChangedByteChangesIt) {
  for (std::size_t size : {1u, 15u, 63u, 64u, 127u, 128u, 129u, 1000u, 65536u + 5u}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const std::uint64_t h = bytesHash(bytes.data(), size);
    EXPECT_EQ(bytesHash(bytes.data(), size), h);
    for (std::size_t at = 0; at < size; at += 1 + size / 97) {
      for (int flip : {1, 0x80}) {
        bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ flip);
        EXPECT_NE(bytesHash(bytes.data(), size), h) << "size " << size << " byte " << at;
        bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ flip);
      }
    }
  }
}

// Lengths count too: the same bytes with zeros after them hash apart.
TEST(BytesHash, TrailingZerosChangeIt) {
  std::vector<std::uint8_t> bytes(200, 0);
  EXPECT_NE(bytesHash(bytes.data(), 128), bytesHash(bytes.data(), 129));
  EXPECT_NE(bytesHash(bytes.data(), 64), bytesHash(bytes.data(), 192));
}

}  // namespace
}  // namespace bwx
