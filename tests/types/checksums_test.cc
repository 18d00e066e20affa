// The checksums against computations that share no code with them: the
// Python zlib module's crc32 and adler32 over random bytes fed in random
// pieces, and the worked examples of RFC 1071.

#include "types/checksums.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bwx {
namespace {

std::uint32_t fed(ChecksumKind kind, const std::vector<std::uint8_t>& bytes, std::mt19937& rng) {
  Checksum sum(kind);
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, rng() % 9000 + 1);
    sum.add(bytes.data() + at, n);
    at += n;
  }
  return sum.value();
}

// zlib's answer for the bytes, computed by Python.
std::uint32_t python(const char* function, const std::vector<std::uint8_t>& bytes) {
  std::string hex;
  char two[3];
  for (std::uint8_t b : bytes) std::snprintf(two, sizeof two, "%02x", b), hex += two;
  const std::string command = std::string("python3 -c 'import zlib,sys; print(zlib.") + function +
                              "(bytes.fromhex(sys.stdin.read())) & 0xffffffff)'";
  // One name per process: other test runs may be asking at the same time.
  const std::string path =
      ::testing::TempDir() + "bwx-checksum-input-" + std::to_string(::getpid());
  std::FILE* in = std::fopen(path.c_str(), "w");
  std::fputs(hex.c_str(), in);
  std::fclose(in);
  std::FILE* out = ::popen((command + " < " + path).c_str(), "r");
  unsigned long value = 0;
  const int got = out ? std::fscanf(out, "%lu", &value) : 0;
  if (out) ::pclose(out);
  std::remove(path.c_str());
  EXPECT_EQ(got, 1) << "python3 with zlib is needed";
  return static_cast<std::uint32_t>(value);
}

TEST(Checksums, CrcAndAdlerAgreeWithZlib) {
  std::mt19937 rng(1071);
  for (std::size_t size : {0u, 1u, 3u, 5551u, 5552u, 5553u, 70000u}) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    if (size == 70000) std::fill(bytes.begin(), bytes.begin() + 30000, 0xFF);  // Adler's worst case
    SCOPED_TRACE(size);
    EXPECT_EQ(fed(ChecksumKind::Crc32, bytes, rng), python("crc32", bytes));
    EXPECT_EQ(fed(ChecksumKind::Adler32, bytes, rng), python("adler32", bytes));
  }
}

TEST(Checksums, InternetChecksumAsRfc1071) {
  std::mt19937 rng(1);
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint32_t checksum;
  } const cases[] = {
      // RFC 1071 section 3: the words 0001 f203 f4f5 f6f7 sum to ddf2.
      {{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}, 0xFFFF - 0xddf2},
      // An odd byte is the high byte of a last word.
      {{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6},
       0xFFFF - ((0x0001 + 0xf203 + 0xf4f5 + 0xf600) % 0xFFFF)},
      // An IPv4 header with its checksum field zero (the usual textbook one).
      {{0x45, 0x00, 0x00, 0x73, 0x00, 0x00, 0x40, 0x00, 0x40, 0x11,
        0x00, 0x00, 0xc0, 0xa8, 0x00, 0x01, 0xc0, 0xa8, 0x00, 0xc7},
       0xb861},
      {{}, 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(fed(ChecksumKind::Sum16, c.bytes, rng), c.checksum);
}

TEST(Checksums, EightBitSumIsTheLowByte) {
  std::mt19937 rng(8);
  std::vector<std::uint8_t> bytes(1000);
  unsigned total = 0;
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng()), total += b;
  EXPECT_EQ(fed(ChecksumKind::Sum8, bytes, rng), total & 0xFF);
}

}  // namespace
}  // namespace bwx
