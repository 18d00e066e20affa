// Every view laid out on screens from 80 x 24 to 512 x 256, through the
// whole program on the fake screen: the title line, the dump rows, the
// pane titles, the structure values and the definition lines reach the
// last column, the dialogs stand in the middle, the key bar spreads.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../core/program_runner.h"
#include "../support/letter_bytes.h"

namespace bwx {
namespace {

using test::hexLetters;
using test::letters;

struct Size {
  int rows, cols;
};

// What one screen of the run showed.
struct Shot {
  std::vector<std::string> rows;
  std::vector<std::vector<std::uint8_t>> attrs;
  const std::string& row(int r) const { return rows[static_cast<std::size_t>(r)]; }
  std::uint8_t attr(int r, int c) const {
    return attrs[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  }
  // The row holding text, or -1.
  int find(const std::string& text) const {
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].find(text) != std::string::npos) return static_cast<int>(r);
    return -1;
  }
};

Shot shotOf(const FakePlatform& f, Size s) {
  Shot shot;
  for (int r = 0; r < s.rows; ++r) {
    shot.rows.push_back(f.row(r));
    std::vector<std::uint8_t> a;
    for (int c = 0; c < s.cols; ++c) a.push_back(f.cell(r, c).attr);
    shot.attrs.push_back(a);
  }
  return shot;
}

// The key bar's ten shares of the row, key 10's reaching the last column
// that ten divides, and the title line's colour over the whole first row.
void expectFrame(const Shot& s, Size size, const std::string& view) {
  SCOPED_TRACE(view);
  const int last = size.rows - 1, share = size.cols / 10;
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(s.row(last)[(k - 1) * share + 1], '0' + k) << k;
  EXPECT_EQ(s.row(last).substr(9 * share, 2), "10");
  EXPECT_EQ(s.attr(last, 10 * share - 1), s.attr(last, 9 * share + 2));
  EXPECT_EQ(s.attr(0, size.cols - 1), s.attr(0, 0));
}

// A box stands in the middle of the row: its frame's corners at the same
// distance from both edges (a column more on the right for an odd rest).
void expectCentred(const Shot& s, Size size, int row, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_GE(row, 0);
  const std::size_t left = s.row(row).find('\xC9'), right = s.row(row).find('\xBB');
  ASSERT_NE(left, std::string::npos);
  ASSERT_NE(right, std::string::npos);
  // The window is two cells wider than its frame on either side.
  const int width = static_cast<int>(right - left) + 5;
  EXPECT_EQ(static_cast<int>(left), (size.cols - width) / 2 + 2);
}

TEST(ScreenSizes, EveryViewUsesTheWholeScreen) {
  for (const Size size : {Size{24, 80}, Size{76, 132}, Size{50, 200}, Size{256, 512}}) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    test::ProgramRun r(size.rows, size.cols);
    const std::string file = r.dir.write("letters.bin", letters(0, 100000));
    r.dir.write("bwx.HLP", test::readFile(BWX_SOURCE_DIR "/data/bwx.HLP"));
    r.dir.write("bwx.DEF", test::crlf({"BWX 3.10", "; " + std::string(600, 'x'), "/Record",
                                       "C 600 Name", "U16 1 Number"}));
    std::vector<Shot> shots;
    auto shoot = [&] { r.fake.call([&] { shots.push_back(shotOf(r.fake, size)); }); };
    shoot();                   // 0: the ASCII dump
    r.fake.keys("BACKSPACE");  // 1: the hex dump
    shoot();
    r.fake.keys("F5");  // 2: the go-to prompt
    shoot();
    r.fake.keys("ESCAPE ENTER");  // 3: the structure menu
    shoot();
    r.fake.keys("ENTER");  // 4: the structure view
    shoot();
    r.fake.keys("ALTF3");  // 5: the definition editor
    shoot();
    r.fake.keys("ALTH");  // 6: its help
    shoot();
    r.fake.keys("ESCAPE F10");
    ASSERT_EQ(r.run({file}), 0);
    ASSERT_EQ(shots.size(), 7u);
    const int cols = size.cols;

    const Shot& ascii = shots[0];
    expectFrame(ascii, size, "ASCII dump");
    EXPECT_EQ(ascii.row(2), letters(0, static_cast<std::size_t>(cols)));
    EXPECT_EQ(ascii.row(3),
              letters(static_cast<std::size_t>(cols), static_cast<std::size_t>(cols)));
    char width[32];
    std::snprintf(width, sizeof width, "%5d/%4.4X ", cols, cols);
    EXPECT_EQ(ascii.row(1).substr(static_cast<std::size_t>(cols) - 11), width);

    const Shot& hex = shots[1];
    expectFrame(hex, size, "hex dump");
    const int n = (cols - 1) / 4 / 8 * 8;
    const auto un = static_cast<std::size_t>(n);
    EXPECT_EQ(hex.row(3), hexLetters(un, un) + " " + letters(un, un) +
                              std::string(static_cast<std::size_t>(cols - 4 * n - 1), ' '));
    std::snprintf(width, sizeof width, "%5d/%4.4X ", n, n);
    EXPECT_EQ(hex.row(1).substr(static_cast<std::size_t>(cols) - 11), width);

    expectCentred(shots[2], size, shots[2].find("Goto(Hex)") - 1, "go-to prompt");
    expectCentred(shots[3], size, shots[3].find("Total:"), "structure menu");

    // The structure view: the text value runs to the screen's edge.
    const Shot& structure = shots[4];
    expectFrame(structure, size, "structure view");
    const int name = structure.find("Name\xB3");
    ASSERT_GE(name, 0) << "structure view";
    const std::size_t value = structure.row(name).find("Name\xB3") + 5;
    const std::string shown = structure.row(name).substr(value);
    EXPECT_GE(shown.size() + value, static_cast<std::size_t>(cols) - 1);
    EXPECT_EQ(shown.substr(0, static_cast<std::size_t>(cols) - value - 2),
              letters(0, static_cast<std::size_t>(cols) - value - 2));

    // The definition editor: the long remark line fills the pane's width.
    const Shot& defs = shots[5];
    expectFrame(defs, size, "definition editor");
    const int remark = defs.find("; xxxx");
    ASSERT_GE(remark, 0) << "definition editor";
    EXPECT_EQ(defs.row(remark)[static_cast<std::size_t>(cols) - 2], 'x');

    expectCentred(shots[6], size, shots[6].find("\xCD Help \xCD"), "help window");
  }
}

}  // namespace
}  // namespace bwx
