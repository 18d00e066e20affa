/*
 * Derives a file name from the executable's path by swapping or adding an extension.
 */
#include "base/sibling_name.h"

namespace bwx {
namespace {

bool endsWithExe(std::string_view path) {
  // Without this test size() - 4 would wrap round and substr would throw.
  if (path.size() < 4) return false;
  const std::string_view tail = path.substr(path.size() - 4);
  auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; };
  return tail[0] == '.' && upper(tail[1]) == 'E' && upper(tail[2]) == 'X' && upper(tail[3]) == 'E';
}

}  // namespace

std::string exeSiblingName(std::string_view path, std::string_view ext) {
  std::string name(endsWithExe(path) ? path.substr(0, path.size() - 4) : path);
  name += ext;
  return name;
}

}  // namespace bwx
