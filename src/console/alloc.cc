/*
 * Turns a std::bad_alloc while sizing a byte buffer into a false result, emptying the buffer
 * before any message so no old contents remain.
 */
#include "console/alloc.h"

#include <new>

#include "base/exit.h"
#include "console/dialogs.h"

namespace bwx {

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
