#pragma once
// An allocator for this test program only: operator new fails on demand, so
// that a test sees what the program does when memory runs out at one chosen
// allocation, as it would under a small address-space limit.

#include <cstddef>

namespace bwx::test {

// Which allocations fail while a FailAllocations lives: those of exactly
// bytes (or, with bytes 0, of any size), the first `times` of them (-1: all).
struct AllocationFault {
  std::size_t bytes = 0;
  int times = 1;
};

class FailAllocations {
 public:
  explicit FailAllocations(AllocationFault fault);
  ~FailAllocations();
  FailAllocations(const FailAllocations&) = delete;
  FailAllocations& operator=(const FailAllocations&) = delete;
  // How many allocations have failed so far.
  int failed() const;
};

}  // namespace bwx::test
