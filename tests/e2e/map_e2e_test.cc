// The map view in the real program on a pseudo-terminal: the cells of a
// file of four known stretches, their colours and shades as a terminal
// shows them, the title line over the cursor's cell, and the way back to
// the dump.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"
#include "map/map_colours.h"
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

// The character of a column of a row of text (one character a cell).
std::string charAt(const std::string& row, unsigned col) {
  std::size_t i = 0;
  for (unsigned c = 0; c < col && i < row.size(); ++c) {
    ++i;
    while (i < row.size() && (static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) ++i;
  }
  std::size_t end = i + 1;
  while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80) ++end;
  return row.substr(i, end - i);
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
  // (zero blue, text green, high entropy red, 0xFF brown): on a terminal of
  // 24-bit colour (libvterm answers as one) in the map's own darker shades
  // of them, with the bars of the levels over them.
  EXPECT_NE(t.rowText(23).find("zero"), std::string::npos) << t.rowText(23);
  EXPECT_NE(t.rowText(23).find("high entropy"), std::string::npos);
  const auto cellBg = [&](unsigned cell) {
    return t.bgRgb(1 + static_cast<int>(cell / 80), cell % 80);
  };
  const auto cellFg = [&](unsigned cell) {
    return t.fgRgb(1 + static_cast<int>(cell / 80), cell % 80);
  };
  const auto rgb = [](Rgb24 c) { return c.r << 16 | c.g << 8 | c.b; };
  const MapColours colours;
  const auto classBg = [&](MapClass c) { return rgb(mapCellColours(colours, c, 1).bg); };
  const unsigned zero = 100, text = 32768 / 75 + 100, random = 65536 / 75 + 100,
                 ones = 98304 / 75 + 100;
  EXPECT_EQ(cellBg(zero), classBg(MapClass::Zero));
  EXPECT_EQ(cellBg(text), classBg(MapClass::Text));
  EXPECT_EQ(cellBg(random), classBg(MapClass::Random));
  EXPECT_EQ(cellBg(ones), classBg(MapClass::Ones));
  // Random cells are drawn full (the most entropy a cell of their length
  // holds) in the bar colour of the top level.
  const auto cellText = [&](unsigned cell) {
    return charAt(t.rowText(1 + static_cast<int>(cell / 80)), cell % 80);
  };
  EXPECT_EQ(cellText(random), "\u2588");
  EXPECT_EQ(cellFg(random), rgb(mapCellColours(colours, MapClass::Random, 8).fg));
  // Text sits lower: about 4 bits a byte of 6.2 a cell of 75 bytes holds.
  EXPECT_EQ(cellText(text), "\u2585") << t.rowText(1 + static_cast<int>(text / 80));
  // The legend shows the eight bars.
  EXPECT_NE(t.rowText(23).find("\u2581\u2582\u2583\u2584\u2585\u2586\u2587\u2588 entropy"),
            std::string::npos)
      << t.rowText(23);
  // The cursor starts on the dump cursor's cell and moves over the cells.
  EXPECT_TRUE(t.waitFor([&] { return t.cursorRow() == 1 && t.cursorCol() == 0; }))
      << t.cursorRow() << " " << t.cursorCol();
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

// On a terminal of sixteen colours outside UTF-8 the same map is drawn in
// the PC colours of the settings, with ASCII of rising weight for the bars.
TEST(MapView, SixteenColoursAndAsciiStandIns) {
  TempDir dir;
  const std::string file = dir.write("four.bin", fourStretches());
  TempDir config;
  ASSERT_EQ(::mkdir(config.file("bwx").c_str(), 0700), 0);
  config.write("bwx/bwx.INI", "[BwxIni 3.94]\r\nCOLORMODE = ANSI16\r\n");
  SessionOptions o;
  o.args = {file};
  o.env = {"XDG_CONFIG_HOME=" + config.dir(), "LANG=C", "LC_ALL", "LC_CTYPE"};
  o.utf8Terminal = false;
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.settle();
  ASSERT_TRUE(press(t, "ALTM", [&] { return mapped(t); })) << t.screenText();
  const auto at = [&](unsigned cell) {
    return std::pair{1 + static_cast<int>(cell / 80), static_cast<int>(cell % 80)};
  };
  const unsigned zero = 100, text = 32768 / 75 + 100, random = 65536 / 75 + 100,
                 ones = 98304 / 75 + 100;
  struct Case {
    unsigned cell;
    char shown;
    int fg, bg;  // ANSI colour numbers of the PC attribute
  } cases[] = {
      {zero, ' ', 12, 4},   // 0x19: bright blue on blue
      {text, '+', 10, 2},   // 0x2A: level 5 of 8
      {random, '@', 9, 1},  // 0x4C: full
      {ones, ' ', 11, 3},   // 0x6E: yellow on brown
  };
  for (const Case& c : cases) {
    const auto [row, col] = at(c.cell);
    EXPECT_EQ(t.rowText(row)[static_cast<std::size_t>(col)], c.shown) << t.rowText(row);
    EXPECT_EQ(t.fg(row, col), c.fg) << c.cell;
    EXPECT_EQ(t.bg(row, col), c.bg) << c.cell;
  }
  EXPECT_NE(t.rowText(23).find(".:-=+*#@ entropy"), std::string::npos) << t.rowText(23);
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

// Another program writes random bytes over the zeros at the start while
// the map is up: the view sees the file's new times and counts it again.
TEST(MapView, AChangeByAnotherProgramIsMappedAgainWhileTheViewIsUp) {
  TempDir dir;
  const std::string file = dir.write("four.bin", fourStretches());
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.settle();
  ASSERT_TRUE(press(t, "ALTM", [&] { return mapped(t); })) << t.screenText();
  ASSERT_TRUE(titleStarts(t, "Map 0x00000000-0x0000004A  zero")) << t.rowText(0);
  const MapColours colours;
  const Rgb24 red = mapCellColours(colours, MapClass::Random, 1).bg;
  const int redRgb = red.r << 16 | red.g << 8 | red.b;
  {
    std::mt19937 gen(11);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(gen() & 0xFF);
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, noise.data(), noise.size(), 0), 8192);
    ::close(fd);
  }
  // 8192 bytes: cells 0 to 108 of 75 bytes; cell 120 stays zero.
  EXPECT_TRUE(t.waitFor([&] { return t.bgRgb(1, 50) == redRgb; })) << t.screenText();
  EXPECT_TRUE(t.waitFor([&] { return titleStarts(t, "Map 0x00000000-0x0000004A  high entropy"); }))
      << t.rowText(0);
  EXPECT_NE(t.bgRgb(2, 40), redRgb);
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
