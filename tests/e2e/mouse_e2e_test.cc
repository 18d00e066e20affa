// The mouse through the real program on a pseudo-terminal: the program asks
// for SGR mouse reports and turns them off again at exit, a click moves the
// cursor, and a drag marks the block that F2 then writes to a file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::readFile;
using test::TempDir;

std::string letters(std::size_t n) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 26);
  return s;
}

bool cursorAt(const TerminalSession& t, unsigned long offset) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", offset);
  return t.rowText(0).compare(25, 8, text) == 0;
}

// An SGR report; col and row count from 1, as the terminal sends them.
std::string sgr(int code, int col, int row, char final = 'M') {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         final;
}

TEST(MouseE2E, ADragMarksTheBlockThatF2Writes) {
  TempDir dir;
  const std::string bytes = letters(300);
  SessionOptions o;
  o.args = {dir.write("letters.bin", bytes)};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("Quit") != std::string::npos; }));
  EXPECT_NE(t.output().find("\x1b[?1002h"), std::string::npos);
  EXPECT_NE(t.output().find("\x1b[?1006h"), std::string::npos);

  // A click on the sixth byte of the second line (row 4, column 6).
  t.send(sgr(0, 6, 4) + sgr(0, 6, 4, 'm'));
  ASSERT_TRUE(t.waitFor([&] { return cursorAt(t, 85); })) << t.rowText(0);
  // From the fifth byte of the first line to the third of the second.
  t.send(sgr(0, 5, 3) + sgr(32, 14, 3) + sgr(32, 3, 4) + sgr(0, 3, 4, 'm'));
  ASSERT_TRUE(t.waitFor([&] { return cursorAt(t, 82); })) << t.rowText(0);
  // The release marks the block's second end, and the key bar offers F2
  // for it: its label turns from the dimmed colour to the enabled one (that
  // of "Edit" at key 3). An F2 sent before the release is taken would be
  // dropped as type-ahead.
  ASSERT_TRUE(t.waitFor([&] {
    return t.rowText(24).find("2PutBlk") != std::string::npos &&
           t.fgRgb(24, 10) == t.fgRgb(24, 18) && t.bgRgb(24, 10) == t.bgRgb(24, 18);
  })) << t.rowText(24);
  t.sendKeys("F2");
  ASSERT_TRUE(t.waitForText("Write block to file")) << t.screenText();
  const std::string out = dir.file("block.bin");
  t.sendKeys("'" + out + "' ENTER");
  ASSERT_TRUE(t.waitForText("Offset")) << t.screenText();
  t.sendKeys("ENTER");
  EXPECT_TRUE(t.waitFor([&] { return readFile(out) == bytes.substr(4, 79); })) << t.screenText();

  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  const std::size_t off = t.output().rfind("\x1b[?1000l");
  EXPECT_NE(off, std::string::npos);
  EXPECT_GT(off, t.output().rfind("\x1b[?1000h"));
}

}  // namespace
}  // namespace bwx::e2e
