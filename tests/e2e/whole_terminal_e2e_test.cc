// Terminals wider and taller than a PC screen, through the real program on
// a pseudo-terminal: the title line, the dumps and the key bar use every
// column, the panes every row, and a resize lays all of it out again.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../support/letter_bytes.h"
#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

using test::hexLetters;
using test::letters;

// Code points of a UTF-8 row, so columns can be counted.
std::u32string codePoints(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    char32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

// The key bar over the whole last row: ten equal shares, key k's number at
// the start of its share and the label after it; the tenth share ends at
// the last column but the few that ten does not divide.
bool keyBarSpread(const TerminalSession& t, const std::string& lastLabel) {
  const int share = t.cols() / 10;
  const std::u32string row = codePoints(t.rowText(t.rows() - 1));
  if (static_cast<int>(row.size()) != t.cols()) return false;
  for (int k = 1; k <= 9; ++k)
    if (row[(k - 1) * share + 1] != static_cast<char32_t>('0' + k)) return false;
  std::u32string label(lastLabel.begin(), lastLabel.end());
  return row.substr(9 * share, 2) == U"10" && row.substr(9 * share + 2, label.size()) == label;
}

// The bytes of a hex line with its characters that fit cols columns (no
// offsets): four cells a byte and one between, in whole groups of eight.
int hexLineBytes(int cols) { return (cols - 1) / 4 / 8 * 8; }

struct Size {
  int rows, cols;
};

TEST(WholeTerminal, DumpsPanesAndKeyBarUseEveryColumnAndRow) {
  TempDir dir;
  const std::string file = dir.write("letters.bin", letters(0, 100000));
  for (const Size size : {Size{50, 200}, Size{100, 300}}) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    SessionOptions o;
    o.rows = size.rows;
    o.cols = size.cols;
    o.args = {file};
    TerminalSession t(o);
    const int last = size.rows - 1, share = size.cols / 10;
    // The ASCII dump: a byte a column, the whole width.
    ASSERT_TRUE(t.waitFor([&] { return t.rowText(2) == letters(0, size.cols); })) << t.screenText();
    ASSERT_TRUE(t.waitFor([&] { return keyBarSpread(t, "Quit"); })) << t.rowText(last);
    // Key 10's label share reaches the last column in the label colour.
    EXPECT_EQ(t.bgRgb(last, 10 * share - 1), t.bgRgb(last, 9 * share + 2));
    EXPECT_NE(t.bgRgb(last, 10 * share - 1), t.bgRgb(last, 9 * share));
    // The title line's fill reaches the last column too.
    EXPECT_EQ(t.bgRgb(0, size.cols - 1), t.bgRgb(0, 0));
    t.settle();

    // The hex dump: lines of the bytes that fit, their characters beside.
    const int n = hexLineBytes(size.cols);
    t.sendKeys("BACKSPACE");
    const std::string hexRow = hexLetters(0, static_cast<std::size_t>(n)) + " " +
                               letters(0, static_cast<std::size_t>(n)) +
                               std::string(static_cast<std::size_t>(size.cols - 4 * n - 1), ' ');
    ASSERT_TRUE(t.waitFor([&] { return t.rowText(2) == hexRow; })) << t.screenText();
    char width[16];
    std::snprintf(width, sizeof width, "%5d/%4.4X ", n, n);
    EXPECT_NE(t.rowText(1).find(width), std::string::npos) << t.rowText(1);

    // Zoomed, the dump fills every row from below its title to the key bar.
    t.sendKeys("ALTF9");
    const std::size_t bottomLine = static_cast<std::size_t>(size.rows - 4) * n;
    ASSERT_TRUE(t.waitFor([&] {
      return t.rowText(last - 1).compare(0, 3 * n, hexLetters(bottomLine, n)) == 0;
    })) << t.screenText();
    EXPECT_TRUE(keyBarSpread(t, "Quit"));
    t.sendKeys("F10");
    EXPECT_EQ(t.waitExit().code, 0);
  }
}

TEST(WholeTerminal, AResizeLaysEverythingOutForTheNewSize) {
  TempDir dir;
  const std::string file = dir.write("letters.bin", letters(0, 100000));
  SessionOptions o;
  o.rows = 24;
  o.cols = 80;
  o.args = {file};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(2) == letters(0, 80); })) << t.screenText();
  t.settle();
  t.sendKeys("BACKSPACE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(2).compare(0, 48, hexLetters(0, 16)) == 0; }))
      << t.screenText();
  for (const Size size : {Size{100, 300}, Size{50, 200}, Size{24, 80}}) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    t.resize(size.rows, size.cols);
    const int n = hexLineBytes(size.cols);
    ASSERT_TRUE(t.waitFor([&] {
      return t.rowText(2).compare(0, 4 * n + 1,
                                  hexLetters(0, static_cast<std::size_t>(n)) + " " +
                                      letters(0, static_cast<std::size_t>(n))) == 0 &&
             keyBarSpread(t, "Quit");
    })) << t.screenText();
  }
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

// A terminal that reports the modifier keys (kitty's protocol): while
// Shift is held the dump's key bar names the Shift keys (F7 searches
// again), and the plain bar comes back when it is let go.
TEST(WholeTerminal, HeldShiftShowsTheShiftBar) {
  TempDir dir;
  SessionOptions o;
  o.rows = 50;
  o.cols = 200;
  o.kittyTerminal = true;
  o.args = {dir.write("letters.bin", letters(0, 1000))};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return keyBarSpread(t, "Quit"); })) << t.rowText(49);
  const auto key7 = [&] { return codePoints(t.rowText(49)).substr(6 * 20, 14); };
  EXPECT_EQ(key7(), U" 7Search      ");
  t.send("\x1b[57441;2u");  // left Shift down
  ASSERT_TRUE(t.waitFor([&] { return key7() == U" 7NextSearch  "; })) << t.rowText(49);
  EXPECT_TRUE(codePoints(t.rowText(49)).substr(0, 8) == U" 1      ") << t.rowText(49);
  t.send("\x1b[57441;1:3u");  // and up again
  ASSERT_TRUE(t.waitFor([&] { return key7() == U" 7Search      "; })) << t.rowText(49);
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
