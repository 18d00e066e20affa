// The map view in the real program on a pseudo-terminal: the cells of a
// file of four known stretches, their colours and shades as a terminal
// shows them, the title line over the cursor's cell, and the way back to
// the dump.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"
#include "platform/colour_palette.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

// 32 KiB each of zeros, text, random bytes and 0xFF.
std::string fourStretches() {
  std::string s(32768, '\0');
  const std::string words = "Text that people read, line after line.\n";
  while (s.size() < 65536) s += words;
  s.resize(65536);
  std::mt19937 gen(3);
  for (int i = 0; i < 32768; ++i) s += static_cast<char>(gen() & 0xFF);
  s += std::string(32768, '\xFF');
  return s;
}

bool mapped(const TerminalSession& t) {
  return t.rowText(23).find("entropy") != std::string::npos &&
         t.rowText(23).find("Mapping") == std::string::npos;
}

// Sends keys, then waits for what they lead to.
bool press(TerminalSession& t, const std::string& keys, const std::function<bool()>& shown) {
  t.sendKeys(keys);
  return t.waitFor(shown);
}

bool titleStarts(const TerminalSession& t, const std::string& text) {
  return t.rowText(0).rfind(text, 0) == 0;
}

TEST(MapView, ShowsTheClassesMovesAndGoesBackToTheDump) {
  TempDir dir;
  const std::string file = dir.write("four.bin", fourStretches());
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.settle();
  ASSERT_TRUE(press(t, "ALTM", [&] { return mapped(t); })) << t.screenText();
  // 22 rows of 80 cells for 131072 bytes: 1748 cells of 75 bytes.
  EXPECT_TRUE(titleStarts(t, "Map 0x00000000-0x0000004A  zero  0.0 bits/byte  (cell 75 bytes)"))
      << t.rowText(0);
  // The legend names the classes; the cells have their background colours
  // (zero blue, text green, high entropy red, 0xFF brown): the PC colours
  // as the terminal is sent them (libvterm takes 24-bit colour), in the
  // shades that keep the glyphs on them readable.
  EXPECT_NE(t.rowText(23).find("zero"), std::string::npos) << t.rowText(23);
  EXPECT_NE(t.rowText(23).find("high entropy"), std::string::npos);
  const auto cellBg = [&](unsigned cell) {
    return t.bgRgb(1 + static_cast<int>(cell / 80), cell % 80);
  };
  const auto rgb = [](std::uint8_t attr) {
    const Rgb24 c = readablePair(attr, ColourDepth::Direct).bg;
    return c.r << 16 | c.g << 8 | c.b;
  };
  EXPECT_EQ(cellBg(100), rgb(0x19));               // zero: on blue
  EXPECT_EQ(cellBg(32768 / 75 + 100), rgb(0x2A));  // text: on green
  EXPECT_EQ(cellBg(65536 / 75 + 100), rgb(0x4C));  // random: on red
  EXPECT_EQ(cellBg(98304 / 75 + 100), rgb(0x6E));  // 0xFF: on brown
  // Random cells are drawn full: the most entropy a cell of their length holds.
  {
    const unsigned r = 65536 / 75 + 100;
    const std::string row = t.rowText(1 + static_cast<int>(r / 80));
    EXPECT_NE(row.find("\u2588"), std::string::npos) << row;
  }
  // The cursor starts on the dump cursor's cell and moves over the cells.
  EXPECT_EQ(t.cursorRow(), 1);
  EXPECT_EQ(t.cursorCol(), 0);
  EXPECT_TRUE(press(t, "END", [&] {
    return titleStarts(t, "Map 0x0001FFD1-0x0001FFFF  0xFF  0.0 bits/byte");
  })) << t.rowText(0);
  EXPECT_TRUE(press(t, "HOME", [&] { return titleStarts(t, "Map 0x00000000-"); }));
  t.sendKeys("DOWN");
  EXPECT_TRUE(t.waitFor([&] { return titleStarts(t, "Map 0x00001770-0x000017BA"); }))
      << t.rowText(0);

  // Esc goes back to the dump as it was; Enter at a cell goes to its first byte.
  ASSERT_TRUE(press(t, "ESCAPE", [&] { return t.rowText(24).find("10Quit") != std::string::npos; }))
      << t.screenText();
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(0).find("00000000") != std::string::npos; }))
      << t.rowText(0);
  ASSERT_TRUE(press(t, "ALTM", [&] { return mapped(t); })) << t.screenText();
  ASSERT_TRUE(press(t, "END", [&] { return titleStarts(t, "Map 0x0001FFD1-"); }));
  t.sendKeys("ENTER");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(0).find("0001FFD1") != std::string::npos; }))
      << t.rowText(0);
  t.sendKeys("F10");
  const ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited) << t.screenText();
  EXPECT_EQ(s.code, 0);
}

}  // namespace
}  // namespace bwx::e2e
