/*
 * Probes the processor on the first call only; later calls return the cached width in bytes.
 */
#include "base/vector_width.h"

namespace bwx {

int widestVector() {
  static const int widest = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f")) return 64;
    return __builtin_cpu_supports("avx2") ? 32 : 16;
  }();
  return widest;
}

}  // namespace bwx
