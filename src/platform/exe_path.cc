#include "platform/exe_path.h"

#include <climits>
#include <cstdlib>

namespace bwx {

std::string executablePath(const std::string& argv0) {
  // argv[0] of a program started through PATH has no folder in it, so
  // the kernel's link is the only reliable source.
  char buf[PATH_MAX];
  if (::realpath("/proc/self/exe", buf) != nullptr) return buf;
  if (!argv0.empty() && ::realpath(argv0.c_str(), buf) != nullptr) return buf;
  return argv0;
}

}  // namespace bwx
