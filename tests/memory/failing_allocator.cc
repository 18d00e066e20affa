/*
 * Replaces the global operator new and delete so that a test can make chosen allocations fail. A
 * FailAllocations object arms one shared fault, which each allocation checks before it reaches
 * malloc, and its destructor disarms it. The throwing forms report failure as bad_alloc, the
 * nothrow forms as null.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>

namespace bwx::test {
namespace {

// The one piece of mutable state, in this test program only: the fault the
// live FailAllocations set.
struct FaultState {
  bool armed = false;
  AllocationFault fault;
  int failed = 0;
  // Requests of the matching size met while armed, failed ones included.
  long seen = 0;
};

FaultState& state() {
  static FaultState s;
  return s;
}

bool shouldFail(std::size_t n) {
  FaultState& s = state();
  if (!s.armed || (s.fault.bytes != 0 && n != s.fault.bytes)) return false;
  // With after = 2, the first two matching requests succeed and the third is the first to fail.
  if (++s.seen <= s.fault.after) return false;
  // A negative times sets no limit on failures.
  if (s.fault.times >= 0 && s.failed >= s.fault.times) return false;
  ++s.failed;
  return true;
}

void* allocate(std::size_t n) {
  if (shouldFail(n)) throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhaustion, so one byte is asked for.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

FailAllocations::FailAllocations(AllocationFault fault) { state() = FaultState{true, fault, 0, 0}; }

FailAllocations::~FailAllocations() { state().armed = false; }

int FailAllocations::failed() const { return state().failed; }

long FailAllocations::seenNow() { return state().seen; }

}  // namespace bwx::test

void* operator new(std::size_t n) { return bwx::test::allocate(n); }
void* operator new[](std::size_t n) { return bwx::test::allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return bwx::test::allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
