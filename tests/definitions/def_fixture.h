#pragma once
// Helpers for the definition tests: a text in memory made from a string,
// and temporary definition files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "definitions/def_text.h"

namespace bwx::test {

// Fills dt with content as the load would (CR LF becomes 0 LF).
inline void setText(DefText& dt, const std::string& content) {
  ASSERT_LE(content.size(), kDefTextCapacity);
  std::memcpy(dt.text.data(), content.data(), content.size());
  dt.length = static_cast<std::uint32_t>(content.size());
  dt.text[dt.length] = 0;
  ASSERT_TRUE(splitLines(dt, SplitMode::Load));
}

// Joins lines with CR LF, each line terminated.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The lines of dt as strings.
inline std::vector<std::string> linesOf(const DefText& dt) {
  std::vector<std::string> out;
  for (int i = 0; i < dt.lineCount; ++i) out.emplace_back(dt.line(i));
  return out;
}

// A fresh directory for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/bwx-defs-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name, const std::string& content) const {
    std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::string path(const std::string& name) const { return path_ + "/" + name; }
  const std::string& dir() const { return path_; }

 private:
  std::string path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace bwx::test
