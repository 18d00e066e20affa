// Preloaded into the program under test: every operator new from the
// (BWX_FAIL_NEW_AFTER + 1)-th on throws std::bad_alloc, as when memory runs
// out and stays short. Without the variable nothing fails.

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

long limit() {
  static const long value = [] {
    const char* text = std::getenv("BWX_FAIL_NEW_AFTER");
    if (text == nullptr) return -1L;
    long n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
    return n;
  }();
  return value;
}

std::atomic<long> asked{0};

void* allocate(std::size_t n) {
  const long after = limit();
  if (after >= 0 && asked.fetch_add(1) >= after) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
