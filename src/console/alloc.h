#pragma once
// The allocation helpers: start-up buffers end the program when memory is
// short, later buffers report it and let the caller carry on.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bwx {

class Console;

// Sizes buffer to n zero bytes, or ends the program with status 4.
void allocOrExit(std::vector<std::uint8_t>& buffer, std::size_t n);
// Sizes buffer to n zero bytes and returns true; when memory is short shows
// "Sorry, no free memory for " and what (unless what is empty) and returns false.
bool allocOrReport(Console& c, std::vector<std::uint8_t>& buffer, std::size_t n,
                   std::string_view what);

}  // namespace bwx
