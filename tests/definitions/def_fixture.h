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

#include "../support/temp_files.h"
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

// The lines of dt as strings.
inline std::vector<std::string> linesOf(const DefText& dt) {
  std::vector<std::string> out;
  for (int i = 0; i < dt.lineCount; ++i) out.emplace_back(dt.line(i));
  return out;
}

}  // namespace bwx::test
