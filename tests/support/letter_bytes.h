#pragma once
// The sample bytes several view tests lay out: the letters A to Z over and
// over, and how the hex dump shows them.

#include <cstddef>
#include <cstdio>
#include <string>

namespace bwx::test {

// n letters as they stand from offset from of a file of repeated A to Z.
inline std::string letters(std::size_t from, std::size_t n) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + (from + i) % 26);
  return s;
}

// The hex dump cells of n letters from offset from: a blank and two digits each.
inline std::string hexLetters(std::size_t from, std::size_t n) {
  std::string s;
  char cell[8];
  for (char c : letters(from, n)) {
    std::snprintf(cell, sizeof cell, " %02X", static_cast<unsigned char>(c));
    s += cell;
  }
  return s;
}

}  // namespace bwx::test
