// The compare view in the real program: two files from the command line,
// the differences in their colour, the steps to the next and the previous
// run, the shift after an insertion, and the way back to the dump.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

bool titleHas(const TerminalSession& t, const std::string& text) {
  return t.rowText(0).find(text) != std::string::npos;
}

// The key bar comes last, when the view waits for its first key.
bool barShown(const TerminalSession& t) {
  return t.rowText(24).find("NxtDif") != std::string::npos;
}

TEST(CompareView, StepsOverTheRunsAndLinesUpAnInsertion) {
  std::mt19937 gen(7);
  std::string a(4096, '\0');
  for (char& c : a) c = static_cast<char>(gen() & 0xFF);
  std::string b = a;
  b[100] = static_cast<char>(~b[100]);
  b.insert(2000, "12345");
  TempDir dir;
  SessionOptions o;
  o.args = {dir.write("a.bin", a), dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "4096 : 4101 bytes") && barShown(t); }))
      << t.screenText();
  // 25 rows: each pane 10 lines of 16 bytes under its title.
  EXPECT_NE(t.rowText(1).find("a.bin"), std::string::npos);
  EXPECT_NE(t.rowText(12).find("b.bin"), std::string::npos);
  EXPECT_TRUE(titleHas(t, "1 differ here")) << t.rowText(0);

  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] {
    return titleHas(t, "at 0000000064") && titleHas(t, "run: 1 bytes");
  })) << t.rowText(0);
  // Byte 100 is line 6, column 4 of each pane: the cursor on both; one
  // byte on, the difference shows in its colour (white on red).
  // The PC colours as sent (libvterm takes 24-bit colour): light grey,
  // red and blue.
  EXPECT_EQ(t.bgRgb(2 + 6, 12 + 4 * 3), 0xAAAAAA) << "the cursor";
  EXPECT_EQ(t.bgRgb(13 + 6, 12 + 4 * 3), 0xAAAAAA) << "the cursor";
  t.sendKeys("RIGHT");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 0000000065"); })) << t.rowText(0);
  EXPECT_EQ(t.bgRgb(2 + 6, 12 + 4 * 3), 0xAA0000) << "the difference";
  EXPECT_EQ(t.bgRgb(13 + 6, 12 + 4 * 3), 0xAA0000) << "the difference";
  EXPECT_EQ(t.bgRgb(13 + 6, 12 + 3 * 3), 0x0000AA) << "an equal byte";
  t.sendKeys("LEFT");

  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000007D0"); })) << t.rowText(0);
  t.sendKeys("F6");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "5 bytes inserted in the sec"); }))
      << t.rowText(0);
  EXPECT_NE(t.screenText().find("shifted +5"), std::string::npos) << t.screenText();
  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "no further difference"); })) << t.rowText(0);
  // The shift holds from the insertion on: the five inserted bytes stand
  // against a gap, and before them the files pair as they did.
  t.sendKeys("F7");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "one side only: 5 bytes"); })) << t.rowText(0);
  EXPECT_TRUE(titleHas(t, "at ----------")) << "the first file has no byte here";
  t.sendKeys("F7");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 0000000064") && titleHas(t, "run: 1"); }))
      << t.rowText(0);

  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }))
      << t.screenText();
  t.sendKeys("F10");
  const ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);
}

// F9 carries the other file's bytes of the run at the cursor into the
// viewed file, written at once; Alt-Backspace takes them back.
TEST(CompareView, TakesARunAcrossAndUndoesIt) {
  std::string a(3000, 'a'), b = a;
  b.replace(1000, 3, "XYZ");
  b.replace(2000, 1, "Q");
  TempDir dir;
  const std::string first = dir.write("a.bin", a);
  SessionOptions o;
  o.args = {first, dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "3000 : 3000 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000003E8") && titleHas(t, "run: 3"); }))
      << t.rowText(0);
  t.sendKeys("F9");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "took 3 bytes"); })) << t.rowText(0);
  std::string expected = a;
  expected.replace(1000, 3, "XYZ");
  EXPECT_EQ(test::readFile(first), expected);
  // The next difference is now the one at 2000; the taken run is gone.
  t.sendKeys("HOME F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000007D0"); })) << t.rowText(0);

  t.settle();
  t.send("\x1b\x7f");  // Alt-Backspace as xterm sends it
  ASSERT_TRUE(t.waitForText("Undone: Copy run, 3 changes")) << t.screenText();
  EXPECT_EQ(test::readFile(first), a);
  t.sendKeys("SPACE HOME F8");
  EXPECT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000003E8"); })) << t.screenText();
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

}  // namespace
}  // namespace bwx::e2e
