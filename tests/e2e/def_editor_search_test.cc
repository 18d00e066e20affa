// Searching the bundled definition file in the definition editor of the
// real program: F7 finds the structure's title line, the search-next keys
// go on to the line that embeds it, and nothing is written to the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::readFile;

// The line number the definition pane's title line shows at its right end.
std::string currentDefLine(const TerminalSession& t) {
  for (int r = 0; r < t.rows(); ++r) {
    const std::string row = t.rowText(r);
    if (row.find("[bwx.DEF]") == std::string::npos) continue;
    const std::size_t slash = row.rfind('/');
    if (slash == std::string::npos) return {};
    // The digits right before the slash: a long number meets the frame.
    std::size_t start = slash;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(row[start - 1]))) --start;
    return row.substr(start, slash - start);
  }
  return {};
}

// The number (from 1) of the first line after line `after` that holds
// needle, compared without regard to case.
std::string lineHolding(const std::string& text, const std::string& needle, int after = 0) {
  std::istringstream in(text);
  std::string line;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (int n = 1; std::getline(in, line); ++n) {
    if (n > after && lower(line).find(lower(needle)) != std::string::npos) return std::to_string(n);
  }
  return {};
}

TEST(DefEditorSearch, FindsAndFindsAgainInTheRealTerminal) {
  const test::TempDir dir;
  const std::string def = dir.file("bwx.DEF"), data = dir.file("sample.bin");
  std::filesystem::copy_file(std::string(BWX_SOURCE_DIR) + "/data/bwx.DEF", def);
  std::filesystem::copy_file(std::string(BWX_SOURCE_DIR) + "/samples/sample.bin", data);
  const std::string before = readFile(def);
  const std::string title = lineHolding(before, "/WAV fmt chunk");
  ASSERT_FALSE(title.empty());
  const std::string embedding = lineHolding(before, "wav fmt", std::stoi(title));
  ASSERT_FALSE(embedding.empty());

  std::string found, again, third;
  {
    SessionOptions o;
    o.args = {"sample.bin", "bwx.DEF"};
    o.cwd = dir.dir();
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText("[bwx.DEF]")) << t.screenText();
    t.sendKeys("ALTF3 F7 w a v SPACE f m t ENTER");
    t.waitFor([&] { return currentDefLine(t) == title; });
    found = currentDefLine(t);
    t.sendKeys("CTRLF7");
    t.waitFor([&] { return currentDefLine(t) == embedding; });
    again = currentDefLine(t);
    t.sendKeys("SHIFTF7");  // there is no third
    EXPECT_TRUE(t.waitForText("Target not found")) << t.screenText();
    t.sendKeys("ESCAPE");
    t.settle();
    third = currentDefLine(t);
    t.sendKeys("F10");
    EXPECT_TRUE(t.waitExit().exited);
  }
  EXPECT_EQ(lineHolding(before, "wav fmt", std::stoi(embedding)), "")
      << "a third line would be found";
  EXPECT_EQ(found, title);
  EXPECT_EQ(again, embedding);  // "* 1 WAV fmt chunk"
  EXPECT_EQ(third, embedding);
  EXPECT_EQ(readFile(def), before);
}

}  // namespace
}  // namespace bwx::e2e
