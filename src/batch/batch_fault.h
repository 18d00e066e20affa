#pragma once
// How a batch run ends on a fault, and the one output channel it writes
// its results to.

#include <cstdio>
#include <string>
#include <string_view>

namespace bwx {

// Thrown wherever a batch run cannot go on; runBatch writes its text as
// the one line on standard error.
struct BatchFault {
  std::string text;
};

// A name or title fit for a one-line message: control bytes as \xNN.
std::string printableName(std::string_view name);

// Collects output and writes it in large pieces; a failed write (a full
// disk, a closed pipe) is a fault.
class BatchOutput {
 public:
  explicit BatchOutput(std::FILE* to) : to_(to) { text.reserve(kChunk * 2); }
  BatchOutput(const BatchOutput&) = delete;
  BatchOutput& operator=(const BatchOutput&) = delete;

  std::string text;
  // Writes what has gathered once it is worth a write.
  void step() {
    if (text.size() >= kChunk) flush();
  }
  void flush();

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  std::FILE* to_;
};

}  // namespace bwx
