#pragma once
// What the map's tests share: files made of known stretches, and the
// entropy of a file's ranges worked out by Python, apart from the program.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace bwx::test {

inline std::string repeated(char c, std::size_t n) { return std::string(n, c); }

inline std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

inline std::string ramp(std::size_t repeats) {
  std::string out;
  for (std::size_t r = 0; r < repeats; ++r)
    for (int b = 0; b < 256; ++b) out += static_cast<char>(b);
  return out;
}

inline std::string text(std::size_t n) {
  static const std::string kWords =
      "The quick brown fox jumps over the lazy dog; 0123456789, (and) again!\n";
  std::string out;
  while (out.size() < n) out += kWords;
  out.resize(n);
  return out;
}

// Per range of cellSize bytes of path, from Python's own arithmetic: the
// Shannon entropy in bits per byte and the class the map's rule gives
// (all 0x00, all 0xFF, 90 % printable, high entropy for its length, other).
struct PythonCell {
  double entropy = 0;
  std::string cls;
};

inline std::vector<PythonCell> pythonCells(const std::string& path, std::uint64_t cellSize) {
  const std::string script =
      "import sys, math, collections\n"
      "data = open(sys.argv[1], 'rb').read(); size = int(sys.argv[2])\n"
      "printable = set(range(0x20, 0x7F)) | {9, 10, 13}\n"
      "for at in range(0, len(data), size):\n"
      "    part = data[at:at + size]; n = len(part); counts = collections.Counter(part)\n"
      "    h = -sum(c / n * math.log2(c / n) for c in counts.values())\n"
      "    text = sum(c for b, c in counts.items() if b in printable)\n"
      "    if counts[0] == n: k = 'zero'\n"
      "    elif counts[255] == n: k = 'ff'\n"
      "    elif text * 10 >= n * 9: k = 'text'\n"
      "    elif n >= 64 and h >= 7.2 * min(8, math.log2(n)) / 8: k = 'random'\n"
      "    else: k = 'other'\n"
      "    print(repr(h), k)\n";
  const std::string command = "python3 -c \"$BWX_PY\" '" + path + "' " + std::to_string(cellSize);
  ::setenv("BWX_PY", script.c_str(), 1);
  std::vector<PythonCell> out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char line[128];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    std::istringstream in(line);
    PythonCell c;
    in >> c.entropy >> c.cls;
    out.push_back(c);
  }
  ::pclose(p);
  return out;
}

inline std::vector<double> pythonEntropies(const std::string& path, std::uint64_t cellSize) {
  std::vector<double> out;
  for (const PythonCell& c : pythonCells(path, cellSize)) out.push_back(c.entropy);
  return out;
}

}  // namespace bwx::test
