#pragma once
// An allocator for this test program only: operator new fails on demand, so
// that a test sees what the program does when memory runs out at one chosen
// allocation, as it would under a small address-space limit.

#include <cstddef>

namespace bwx::test {

// Which allocations fail while a FailAllocations lives: those of exactly
// bytes (or, with bytes 0, of any size), the first `times` of them (-1: all)
// after the first `after` of them went through (times 0: none fails, and
// seen() counts them).
struct AllocationFault {
  std::size_t bytes = 0;
  int times = 1;
  long after = 0;
};

class FailAllocations {
 public:
  explicit FailAllocations(AllocationFault fault);
  ~FailAllocations();
  FailAllocations(const FailAllocations&) = delete;
  FailAllocations& operator=(const FailAllocations&) = delete;
  // How many allocations have failed so far; how many of the kind the
  // last fault names were asked for while it lived (or lives).
  int failed() const;
  static long seenNow();
};

}  // namespace bwx::test
