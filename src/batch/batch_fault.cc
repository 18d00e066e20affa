/*
 * Makes names fit for a one-line message and writes the gathered output, turning a failed write or
 * flush into a BatchFault.
 */
#include "batch/batch_fault.h"

#include <cerrno>
#include <cstring>

namespace bwx {

std::string printableName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    const auto b = static_cast<unsigned char>(ch);
    // A tab becomes \x09; bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable.
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

void BatchOutput::flush() {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), to_) != text.size())
    throw BatchFault{std::string("standard output: ") + std::strerror(errno)};
  text.clear();
  if (std::fflush(to_) != 0)
    throw BatchFault{std::string("standard output: ") + std::strerror(errno)};
}

}  // namespace bwx
