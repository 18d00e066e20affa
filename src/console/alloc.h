#pragma once
// The allocation helpers: start-up buffers end the program when memory is
// short, later buffers report it and let the caller carry on.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "base/exit.h"
#include "base/messages.h"

namespace bwx {

class Console;

// Sizes buffer to n zeroed elements, or ends the program with status 4.
template <class T>
void allocOrExit(std::vector<T>& buffer, std::size_t n) {
  try {
    buffer.assign(n, T{});
  } catch (const std::bad_alloc&) {
    exitProgram(msg::NoMemory);
  }
}
// Sizes buffer to n zero bytes and returns true; when memory is short shows
// "Sorry, no free memory for " and what (unless what is empty) and returns false.
bool allocOrReport(Console& c, std::vector<std::uint8_t>& buffer, std::size_t n,
                   std::string_view what);

}  // namespace bwx
