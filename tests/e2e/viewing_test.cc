// Viewing a file through the real program on a pseudo-terminal: the title
// line, the dump text and its colours as a terminal shows them, while the
// cursor, page, view-switch, width and zoom keys are typed.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/letter_bytes.h"
#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

using test::hexLetters;
using test::letters;

// From column 25 of the title line: cursor offset and file size, in the
// widths of a file under 4 GiB unless told.
std::string titleFields(unsigned long cursor, unsigned long size, int digits = 8,
                        int sizeField = 10) {
  char text[64];
  std::snprintf(text, sizeof text, "%0*lX%10s%*lu", digits, cursor, "", sizeField, size);
  return text;
}

// The rows hold only ASCII in these tests but the frame: compare from the left.
bool rowStartsWith(const TerminalSession& t, int row, const std::string& text) {
  return t.rowText(row).compare(0, text.size(), text) == 0;
}

bool titleShows(const TerminalSession& t, unsigned long cursor, unsigned long size, int digits = 8,
                int sizeField = 10) {
  const std::string fields = titleFields(cursor, size, digits, sizeField);
  return t.rowText(0).compare(25, fields.size(), fields) == 0;
}

TEST(Viewing, MovesSwitchesWidensAndZoomsASmallFile) {
  TempDir dir;
  const std::string file = dir.write("letters.bin", letters(0, 1000));
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleShows(t, 0, 1000); })) << t.screenText();
  EXPECT_NE(t.rowText(1).find("[" + file + "]"), std::string::npos) << t.rowText(1);
  EXPECT_EQ(t.rowText(2), letters(0, 80));
  // The title comes before the rest of the first screen; a key sent while
  // that is still being drawn would be thrown away as type-ahead.
  t.settle();

  // One line down and one byte right: offset 81, drawn in the cursor colour
  // (yellow on red), its neighbour in the text colour (bright cyan on blue).
  t.sendKeys("DOWN RIGHT");
  EXPECT_TRUE(t.waitFor([&] { return titleShows(t, 81, 1000); })) << t.rowText(0);
  EXPECT_EQ(t.fgRgb(3, 1), 0xFFFF55);
  EXPECT_EQ(t.bgRgb(3, 1), 0xAA0000);
  EXPECT_EQ(t.fgRgb(3, 2), 0x55FFFF);
  EXPECT_EQ(t.bgRgb(3, 2), 0x0000AA);

  // Near the end a page puts the file's last line on the bottom row and
  // keeps the cursor's column.
  t.sendKeys("PGDOWN");
  EXPECT_TRUE(t.waitFor([&] { return titleShows(t, 961, 1000); })) << t.rowText(0);
  EXPECT_EQ(t.rowText(2), letters(320, 80));
  EXPECT_TRUE(rowStartsWith(t, 10, letters(960, 40) + "   "));

  // The hex dump of the same place: with no width chosen its lines are the
  // 16 bytes that fit 80 columns with their characters beside the hex, and
  // the cursor keeps its screen row (the pane's last).
  t.sendKeys("BACKSPACE");
  EXPECT_TRUE(t.waitFor([&] {
    return t.rowText(2) == hexLetters(832, 16) + " " + letters(832, 16) + std::string(15, ' ');
  })) << t.screenText();
  EXPECT_TRUE(rowStartsWith(t, 10, hexLetters(960, 16)));
  EXPECT_NE(t.rowText(1).find("   16/0010"), std::string::npos) << t.rowText(1);
  EXPECT_TRUE(titleShows(t, 961, 1000));
  t.sendKeys("BACKSPACE");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(2) == letters(320, 80); })) << t.screenText();
  t.sendKeys("BACKSPACE");

  // Width 17 with +, then 16 through the prompt of F4; the cursor keeps its
  // offset and its screen row (the last one).
  t.sendKeys("+");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(1).find("   17/0011") != std::string::npos; }))
      << t.rowText(1);
  t.sendKeys("F4");
  EXPECT_TRUE(t.waitForText("(limit: 1 - 30720)")) << t.screenText();
  EXPECT_NE(t.screenText().find("Bytes per line: 17"), std::string::npos) << t.screenText();
  t.sendKeys("'16' ENTER");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(1).find("   16/0010") != std::string::npos; }))
      << t.rowText(1);
  EXPECT_EQ(t.screenText().find("limit:"), std::string::npos) << "the prompt is closed";
  EXPECT_TRUE(titleShows(t, 961, 1000)) << "the cursor stays where it was";
  EXPECT_TRUE(rowStartsWith(t, 10, hexLetters(960, 16) + " " + letters(960, 16) + " "))
      << t.screenText();
  EXPECT_EQ(t.bgRgb(10, 4), 0xAA0000) << "offset 961 in the cursor colour";

  // Zoomed, the dump covers the rows of the definition and structure panes:
  // the file's last lines, then blank rows down to the key bar.
  const std::string middleTitle = t.rowText(11);
  t.sendKeys("ALTF9");
  EXPECT_TRUE(t.waitFor([&] { return rowStartsWith(t, 11, hexLetters(976, 16)); }))
      << t.screenText();
  // The last line's characters stand where the full lines' do.
  EXPECT_TRUE(rowStartsWith(t, 12, hexLetters(992, 8) + std::string(25, ' ') + letters(992, 8)));
  for (int r = 13; r <= 23; ++r) EXPECT_EQ(t.rowText(r), std::string(80, ' ')) << "row " << r;
  t.sendKeys("ALTF9");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(11) == middleTitle; })) << t.screenText();

  t.sendKeys("F10");
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);
  EXPECT_FALSE(t.altScreen());
}

// A 6 GiB sparse file: offsets take 9 digits and the size 11 places, and
// every byte is reached: by go-to, by a search, and at the end.
TEST(Viewing, SixGiBSparseFileIsReachedWhole) {
  constexpr unsigned long kSize = 6ul << 30, kMarker = (5ul << 30) + 123;
  TempDir dir;
  const std::string file = dir.write("big.bin", "START");
  std::filesystem::resize_file(file, kSize);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(kMarker));
    f << "MARKER";
  }
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  ASSERT_TRUE(titleShows(t, 0, kSize, 9, 12)) << t.rowText(0);
  EXPECT_EQ(t.screenText().find("File too large"), std::string::npos);
  EXPECT_TRUE(rowStartsWith(t, 2, "START     ")) << t.rowText(2);
  const std::size_t label = t.rowText(0).find("\u2551");

  const auto goTo = [&](const std::string& hex) {
    t.sendKeys("F5");
    ASSERT_TRUE(t.waitForText("Goto(Hex)")) << t.screenText();
    t.sendKeys("'" + hex + "' ENTER");
  };
  goTo("14000007b");
  EXPECT_TRUE(t.waitFor([&] { return titleShows(t, kMarker, kSize, 9, 12); })) << t.rowText(0);
  EXPECT_NE(t.screenText().find("MARKER"), std::string::npos) << t.screenText();

  goTo("13fff0000");
  EXPECT_TRUE(t.waitFor([&] { return titleShows(t, 0x13FFF0000ul, kSize, 9, 12); }))
      << t.rowText(0);
  t.sendKeys("F7");
  ASSERT_TRUE(t.waitForText("Forward")) << t.screenText();
  t.sendKeys("'MARKER' ENTER");
  EXPECT_TRUE(t.waitFor([&] { return titleShows(t, kMarker, kSize, 9, 12); })) << t.rowText(0);

  t.sendKeys("CTRLEND");
  EXPECT_TRUE(t.waitFor([&] { return titleShows(t, kSize - 1, kSize, 9, 12); })) << t.rowText(0);
  EXPECT_EQ(t.rowText(0).find("\u2551"), label) << "the title line keeps its place";
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  EXPECT_EQ(std::filesystem::file_size(file), kSize) << "the file is untouched";
}

// A search over a terabyte of zeros takes the better part of a minute: Esc
// stops it at once, with both reading threads, and the program goes on.
TEST(Viewing, EscapeStopsASearchOfATerabyte) {
  constexpr std::uintmax_t kSize = std::uintmax_t{1} << 40;
  TempDir dir;
  const std::string file = dir.write("huge.bin", "START");
  std::error_code error;
  std::filesystem::resize_file(file, kSize, error);
  if (error) GTEST_SKIP() << "no sparse file of 1 TiB here: " << error.message();
  SessionOptions o;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F7");
  ASSERT_TRUE(t.waitForText("Forward")) << t.screenText();
  t.sendKeys("A B S E N T");
  // The search keeps the program busy: Enter and Esc are sent without
  // waiting for it to wait for them.
  t.send(TerminalSession::keyBytes("ENTER"));
  t.settle(300, 300);
  EXPECT_EQ(t.screenText().find("Target not found"), std::string::npos) << t.screenText();
  t.send(TerminalSession::keyBytes("ESCAPE"));
  EXPECT_TRUE(t.waitForText("Abort by user", 3000)) << t.screenText();
  t.sendKeys("ENTER");
  t.settle();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
