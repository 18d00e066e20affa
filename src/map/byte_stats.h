#pragma once
// ByteCounts: how often each byte value occurs in a stretch of a file, and
// what the map makes of it: the entropy in bits per byte and the class.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bwx {

struct ByteCounts {
  std::array<std::uint64_t, 256> count{};
  std::uint64_t total = 0;

  void add(const ByteCounts& other);
  // n bytes of value b at once: how a hole of a sparse file is counted.
  void addRun(std::uint8_t b, std::uint64_t n) {
    count[b] += n;
    total += n;
  }
};

// How countBytes counts: the fastest way this processor has, or byte by
// byte into tables on any processor (the same counts, slower).
enum class ByteCounter : std::uint8_t { Fastest, Tables };

// Counts the bytes of data into counts.
void countBytes(const std::uint8_t* data, std::size_t n, ByteCounts& counts,
                ByteCounter how = ByteCounter::Fastest);

// The Shannon entropy of the stretch, 0 to 8 bits per byte; 0 when empty.
double entropyBits(const ByteCounts& counts);

// What a stretch of the file mostly is, in the order the map's legend
// names them. Unknown: not counted yet.
enum class MapClass : std::uint8_t { Zero, Ones, Text, Random, Other, Unknown };
inline constexpr int kMapClassCount = 5;  // the known ones

// Every byte 0x00; every byte 0xFF; at least 90 % printable ASCII (with tab,
// line feed and carriage return); entropy at or above the high-entropy
// level (7.2 bits per byte, less for a stretch too short to reach 8);
// anything else.
MapClass classify(const ByteCounts& counts, double entropy);

// "zero", "0xFF", "text", "high entropy", "other", "not yet mapped".
std::string_view mapClassName(MapClass c);
// One word for the JSON output and the legend: "zero", "ff", "text",
// "random", "other", "unknown".
std::string_view mapClassKey(MapClass c);

}  // namespace bwx
