/*
 * Draws through Screen and checks what arrives on a FakePlatform. Most tests share a started 25 by
 * 80 console and compare two copies of the same picture: the cells Screen keeps in its own buffer
 * and the cells the platform shows. The window tests first paint a pattern, take a snapshot of the
 * buffer, open and close boxes and expect the earlier snapshot back, so windows have to close in
 * the reverse order of opening. Start-up and resizing are checked against the smallest and largest
 * sizes accepted.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace bwx {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test draws on a screen that did not
  // start.
  void SetUp() override { ASSERT_TRUE(screen.consoleStart()); }

  // A screen where every cell differs from its neighbours in character and
  // attribute, so a restore that is off by one cell shows.
  void paintPattern() {
    for (int r = 0; r < screen.rows(); ++r)
      for (int c = 0; c < screen.columns(); ++c) {
        // Characters stay within '!' to 'z'. Cell (1,0) gets '!' + 7 = '(' with attribute 31 =
        // 0x1F.
        std::uint8_t ch = static_cast<std::uint8_t>('!' + (r * 7 + c) % 90);
        std::uint8_t attr = static_cast<std::uint8_t>((r * 31 + c * 17) & 0xFF);
        screen.fillCells(r, c, 1, ch, attr);
      }
  }

  // Reads only Screen's buffer, row by row, so cell (r, c) is at r * columns + c. Pair it with
  // expectPlatformMatchesBuffer() to cover the platform's side.
  std::vector<Cell> snapshot() const {
    std::vector<Cell> v;
    for (int r = 0; r < screen.rows(); ++r)
      for (int c = 0; c < screen.columns(); ++c) v.push_back(screen.cell(r, c));
    return v;
  }

  void expectPlatformMatchesBuffer() {
    for (int r = 0; r < screen.rows(); ++r)
      for (int c = 0; c < screen.columns(); ++c)
        ASSERT_EQ(platform.cell(r, c), screen.cell(r, c)) << r << "," << c;
  }

  void openBox(int innerHeight, int innerWidth, std::uint8_t attr, int rowOffset) {
    screen.openWindow(innerHeight, innerWidth,
                      screen.buildBox(innerHeight, innerWidth, "", 'C', "", 'C', 0, nullptr, 'C'),
                      attr, rowOffset);
  }

  // The platform must be declared before the screen: members are built in this order and destroyed
  // in reverse, and the screen works on the platform.
  FakePlatform platform{25, 80};
  Screen screen{platform};
};

TEST(ScreenStart, SizesBelowMinimumFailAndAllOthersAreUsedUpToTheMost) {
  struct Case {
    int rows, cols;
    bool ok;
    int usedRows, usedCols;
  };
  // Each dimension is capped on its own: 24x2000 keeps its 24 rows and is cut to 1024 columns. One
  // row or column under 24x80 fails the start.
  for (Case c : {Case{25, 80, true, 25, 80}, Case{24, 80, true, 24, 80}, Case{23, 80, false, 0, 0},
                 Case{24, 79, false, 0, 0}, Case{76, 132, true, 76, 132},
                 Case{100, 200, true, 100, 200}, Case{30, 200, true, 30, 200},
                 Case{256, 512, true, 256, 512}, Case{512, 1024, true, 512, 1024},
                 Case{600, 1100, true, 512, 1024}, Case{24, 2000, true, 24, 1024}}) {
    FakePlatform p(c.rows, c.cols);
    Screen s(p);
    EXPECT_EQ(s.consoleStart(), c.ok) << c.rows << "x" << c.cols;
    // A refused start must leave the console unsaved.
    EXPECT_EQ(p.consoleSaved(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s.rows(), c.usedRows);
    EXPECT_EQ(s.columns(), c.usedCols);
  }
}

TEST_F(ScreenTest, AdoptSizeRefusesSmallTerminalsAndKeepsTheOldArea) {
  EXPECT_FALSE(screen.adoptSize({23, 100}));
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_TRUE(screen.adoptSize({50, 300}));
  EXPECT_EQ(screen.rows(), 50);
  EXPECT_EQ(screen.columns(), 300);
  screen.fillCells(49, 299, 1, 'x', 7);  // the new last cell is usable
  EXPECT_EQ(screen.cell(49, 299).ch, 'x');
  EXPECT_TRUE(screen.adoptSize({700, 2000}));
  EXPECT_EQ(screen.rows(), Screen::kMaxRows);
  EXPECT_EQ(screen.columns(), Screen::kMaxCols);
}

TEST_F(ScreenTest, TextPrimitives) {
  screen.putLine(3, 10, "abcdefgh", 5, '.', 0x1E);
  EXPECT_EQ(platform.row(3).substr(9, 8), " abcde  ");
  screen.putLine(4, 10, "", 4, '.', 0x1E);
  EXPECT_EQ(platform.row(4).substr(10, 5), ".... ");
  EXPECT_EQ(platform.cell(4, 13).attr, 0x1E);

  // The NUL sits inside the field: putField goes by the count and shows it as a blank, whereas
  // putText below ends there.
  const char field[] = {'a', '\0', 'b', 'c'};
  screen.putField(5, 0, field, 4, 0x2F);
  EXPECT_EQ(platform.row(5).substr(0, 5), "a bc ");
  EXPECT_EQ(screen.cell(5, 1), (Cell{' ', 0x2F}));

  // The 2 is the text length and the 5 the whole width, so three fill characters follow.
  screen.putPadded(6, 0, "xy", 2, 5, '-', 0x30);
  EXPECT_EQ(platform.row(6).substr(0, 6), "xy--- ");

  screen.putText(6, 0, std::string_view("Q\0R", 3), 3);  // stops at the NUL
  EXPECT_EQ(platform.row(6).substr(0, 3), "Qy-");
  // putText takes no attribute; the 0x30 left by putPadded has to survive.
  EXPECT_EQ(screen.cell(6, 0).attr, 0x30);

  screen.setAttr(6, 1, 2, 0x44);
  EXPECT_EQ(platform.cell(6, 2), (Cell{'-', 0x44}));
  EXPECT_EQ(platform.cell(6, 3).attr, 0x30);
}

TEST_F(ScreenTest, RunsGoOnOverTheRowEndAndStopAtTheScreenEnd) {
  // Four cells from column 78: two end row 0 and two begin row 1.
  screen.fillCells(0, 78, 4, '#', 7);
  EXPECT_EQ(platform.row(0).substr(78), "##");
  EXPECT_EQ(platform.row(1).substr(0, 3), "## ");
  screen.fillCells(24, 75, 100, '#', 7);  // cut at the last cell, not beyond
  EXPECT_EQ(platform.row(24).substr(75), "#####");
}

TEST_F(ScreenTest, BoxGeometryAtEightyColumns) {
  paintPattern();
  const std::vector<Cell> before = snapshot();
  std::string_view line = "Hello";
  // The window is the inner size plus 8 columns and 4 rows: 48 by 5, starting at column (80 - 48)
  // / 2 = 16.
  screen.openWindow(1, 40, screen.buildBox(1, 40, "T", 'C', "B", 'R', 1, &line, 'C'), 0x4E, 0);
  const int top = screen.centreRow(5);  // (24 - 5) / 2 + 1 = 10
  ASSERT_EQ(top, 10);
  // 48 columns wide from column 16; frame two cells inside, a blank margin.
  EXPECT_EQ(platform.row(top + 1).substr(16, 48),
            "  \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
            "T\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
            "\xBB  ");
  EXPECT_EQ(platform.row(top + 2).substr(16, 48),
            "  \xBA                  Hello                   \xBA  ");
  // W is 48 and the length 1, so B is at 48 - 4 - 1 = 43 within the window, screen column 59.
  EXPECT_EQ(platform.row(top + 3).substr(59, 5), "B\xCD\xBC  ");  // R: at W - 4 - length
  EXPECT_EQ(platform.row(top).substr(16, 48), std::string(48, ' '));
  EXPECT_EQ(platform.cell(top, 16).attr, 0x4E);
  // Shadow: columns 64 and 65 from one row below the top, and the row
  // below the window from column 18; neither touches the characters.
  for (int r = top; r <= top + 5; ++r)
    for (int c = 15; c <= 66; ++c) {
      // The 80 is the fixture's column count and must change with it.
      const Cell was = before[r * 80 + c];
      const bool right = (c == 64 || c == 65) && r >= top + 1;
      const bool bottom = r == top + 5 && c >= 18 && c <= 63;
      const bool inside = r < top + 5 && c >= 16 && c <= 63;
      if (inside) continue;
      // The mask 0x87 clears the background and the bright bit and keeps the rest: 0x95 at row 11,
      // column 64 becomes 0x85.
      const std::uint8_t attr = (right || bottom) ? (was.attr & 0x87) : was.attr;
      EXPECT_EQ(screen.cell(r, c), (Cell{was.ch, attr})) << r << "," << c;
    }
  expectPlatformMatchesBuffer();
}

TEST_F(ScreenTest, ClosingRestoresCellsAndShadowsAlsoOverAnotherWindow) {
  paintPattern();
  const std::vector<Cell> start = snapshot();
  openBox(5, 30, 0x70, 0);
  const std::vector<Cell> withFirst = snapshot();
  // It covers columns 23 to 56, so its shadow in 57 and 58 falls on the first window, which
  // reaches column 58.
  openBox(3, 26, 0x4E, 2);  // lower and narrower: its shadow lies on the first
  ASSERT_EQ(screen.windowCount(), 2);
  // Without this the restore check would also pass if the second window had drawn nothing.
  ASSERT_NE(snapshot(), withFirst);
  screen.closeWindow();
  EXPECT_EQ(snapshot(), withFirst);
  screen.closeWindow();
  EXPECT_EQ(snapshot(), start);
  expectPlatformMatchesBuffer();
  screen.closeWindow();  // none open: nothing changes
  EXPECT_EQ(snapshot(), start);
}

TEST_F(ScreenTest, AFifthWindowIsNotShownAndWindowsOffTheScreenAreCut) {
  paintPattern();
  const std::vector<Cell> start = snapshot();
  for (int i = 0; i < 4; ++i) openBox(1, 40, 0x10, i - 2);
  const std::vector<Cell> four = snapshot();
  openBox(1, 60, 0x20, 0);
  EXPECT_EQ(screen.windowCount(), 4);
  EXPECT_EQ(snapshot(), four);
  while (screen.windowCount() > 0) screen.closeWindow();
  EXPECT_EQ(snapshot(), start);

  // 76 + 8 = 84 columns do not fit in 80; saving and restoring must both keep to the visible part.
  openBox(3, 76, 0x30, 12);  // wider than the screen and past its bottom
  screen.closeWindow();
  EXPECT_EQ(snapshot(), start);
}

TEST_F(ScreenTest, Cursor) {
  screen.setCursor(3, 7);
  EXPECT_EQ(platform.cursorRow(), 3);
  EXPECT_EQ(platform.cursorCol(), 7);
  EXPECT_TRUE(platform.cursorVisible());
  // True, for insert mode, gives the block; false gives the underline.
  screen.setCursorShape(editCursorShape(true));
  EXPECT_EQ(platform.cursorShape(), CursorShape::Block);
  screen.hideCursor();  // hiding keeps the shape
  EXPECT_FALSE(platform.cursorVisible());
  EXPECT_EQ(platform.cursorShape(), CursorShape::Block);
  screen.setCursorShape(editCursorShape(false));
  EXPECT_EQ(platform.cursorShape(), CursorShape::Underline);
}

}  // namespace
}  // namespace bwx
