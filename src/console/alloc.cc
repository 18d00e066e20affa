#include "console/alloc.h"

#include <new>

#include "base/exit.h"
#include "console/dialogs.h"

namespace bwx {

void allocOrExit(std::vector<std::uint8_t>& buffer, std::size_t n) {
  try {
    buffer.assign(n, 0);
  } catch (const std::bad_alloc&) {
    exitProgram(msg::NoMemory);
  }
}

bool allocOrReport(Console& c, std::vector<std::uint8_t>& buffer, std::size_t n,
                   std::string_view what) {
  try {
    buffer.assign(n, 0);
    return true;
  } catch (const std::bad_alloc&) {
    buffer = {};
    if (!what.empty()) showMessageWith(c, msg::NoMemoryFor, what);
    return false;
  }
}

}  // namespace bwx
