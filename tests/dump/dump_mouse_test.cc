// The mouse in the dumps, through a whole program on the fake platform:
// a click puts the cursor on the byte under the pointer, a drag marks the
// block, the wheel scrolls, and a click on another pane or a key bar label
// acts as the key would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/program_runner.h"
#include "fileio/viewed_file.h"

namespace bwx {
namespace {

using test::ProgramRun;

constexpr int kFirstRow = 2;  // first content row of the dump pane at 25 rows

std::string letters(std::size_t n) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 26);
  return s;
}

MouseReport at(MouseAction a, int row, int col, unsigned mods = 0,
               MouseButton b = MouseButton::Left) {
  return MouseReport{a, b, row, col, mods};
}

struct MouseRun {
  explicit MouseRun(std::size_t size) { file = r.dir.write("data.bin", letters(size)); }
  void press(int row, int col) { r.fake.mouse(at(MouseAction::Press, row, col)); }
  // The cursor once the script got here.
  void note(std::vector<FileOffset>& into) {
    r.fake.call([this, &into] { into.push_back(r.program.viewedFile().cursor); });
  }
  int run() {
    r.fake.keys("F10");
    return r.run({file});
  }
  ProgramRun r;
  std::string file;
};

TEST(DumpMouse, AClickPutsTheCursorOnTheByteUnderThePointer) {
  struct Case {
    const char* setup;  // keys before the click
    int row, col;
    FileOffset cursor;
  };
  const Case cases[] = {
      {"", kFirstRow, 5, 5},                          // the ASCII dump, a byte a cell
      {"", kFirstRow + 1, 0, 80},                     // a line of 80 bytes at 80 columns
      {"", kFirstRow, 79, 79},                        // the last cell of the line
      {"", kFirstRow + 4, 10, 7},                     // past the end of the file: no move
      {"", 0, 10, 7},                                 // the title line: no move
      {"ALTF2", kFirstRow, 0, 0},                     // the hex dump: three cells a byte
      {"ALTF2", kFirstRow, 4, 1},                     // on the second byte's digit
      {"ALTF2", kFirstRow + 1, 8, 18},                // its third byte, 16 bytes a line
      {"ALTF2", kFirstRow, 3 * 16 + 1 + 5, 5},        // the characters beside the hex
      {"ALTF2 ALTT", kFirstRow, 3 * 16 + 1 + 5, 18},  // without them: the hex of byte 18
      {"CTRLF1", kFirstRow, 3, 7},  // offsets shown: the offset column takes no click
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setup) + " " + std::to_string(c.row) + "," + std::to_string(c.col));
    MouseRun m(300);
    m.r.fake.keys(std::string(c.setup) + " RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT");
    m.press(c.row, c.col);
    std::vector<FileOffset> cursors;
    m.note(cursors);
    EXPECT_EQ(m.run(), 0);
    EXPECT_EQ(cursors, std::vector<FileOffset>{c.cursor});
  }
}

TEST(DumpMouse, ADragMarksTheBlockFromThePressToTheRelease) {
  MouseRun m(300);
  m.r.fake.mouse(at(MouseAction::Press, kFirstRow, 3));
  m.r.fake.mouse(at(MouseAction::Drag, kFirstRow, 10));
  Block during;
  m.r.fake.call([&] { during = m.r.program.viewedFile().block; });
  m.r.fake.mouse(at(MouseAction::Drag, kFirstRow + 1, 4));
  m.r.fake.mouse(at(MouseAction::Release, kFirstRow + 1, 4));
  Block after;
  m.r.fake.call([&] { after = m.r.program.viewedFile().block; });
  // Dragged backwards: the ends are put in order.
  m.r.fake.mouse(at(MouseAction::Press, kFirstRow + 2, 9));
  m.r.fake.mouse(at(MouseAction::Drag, kFirstRow, 20));
  m.r.fake.mouse(at(MouseAction::Release, kFirstRow, 20));
  Block backwards;
  m.r.fake.call([&] { backwards = m.r.program.viewedFile().block; });
  EXPECT_EQ(m.run(), 0);
  EXPECT_EQ(during.state, BlockState::Marking);
  EXPECT_EQ(during.begin, 3u);
  EXPECT_EQ(during.end, 10u);
  EXPECT_EQ(after.state, BlockState::Marked);
  EXPECT_EQ(after.begin, 3u);
  EXPECT_EQ(after.end, 84u);
  EXPECT_EQ(backwards.state, BlockState::Marked);
  EXPECT_EQ(backwards.begin, 20u);
  EXPECT_EQ(backwards.end, 169u);
}

// The wheel does what three Ctrl-PgDn (a line each) or, with Shift, one
// PgDn does: the same run by keys is the measure.
TEST(DumpMouse, TheWheelScrollsThreeLinesAndWithShiftAPage) {
  struct Case {
    std::vector<MouseReport> reports;
    const char* keys;
  };
  const Case cases[] = {
      {{at(MouseAction::WheelDown, kFirstRow, 0)}, "CTRLPGDOWN CTRLPGDOWN CTRLPGDOWN"},
      {{at(MouseAction::WheelDown, kFirstRow, 0), at(MouseAction::WheelDown, kFirstRow, 0),
        at(MouseAction::WheelUp, kFirstRow, 0)},
       "CTRLPGDOWN CTRLPGDOWN CTRLPGDOWN CTRLPGDOWN CTRLPGDOWN CTRLPGDOWN CTRLPGUP CTRLPGUP "
       "CTRLPGUP"},
      {{at(MouseAction::WheelDown, kFirstRow, 0, kMouseShift)}, "PGDOWN"},
      // Over another pane the dump does not move.
      {{at(MouseAction::WheelDown, 12, 0)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::vector<FileOffset> byMouse, byKeys;
    MouseRun m(80 * 100);
    for (const MouseReport& r : c.reports) m.r.fake.mouse(r);
    m.note(byMouse);
    EXPECT_EQ(m.run(), 0);
    MouseRun k(80 * 100);
    k.r.fake.keys(c.keys);
    k.note(byKeys);
    EXPECT_EQ(k.run(), 0);
    EXPECT_EQ(byMouse, byKeys);
  }
}

TEST(DumpMouse, AClickOnAnotherPaneOrALabelActsAsItsKey) {
  struct Case {
    MouseReport report;
    ViewMode mode;  // current after the click
  };
  const Case cases[] = {
      {at(MouseAction::Press, 12, 30), ViewMode::DefFile},                    // the definition pane
      {at(MouseAction::Press, 24, 2 * 8 + 3, kMouseAlt), ViewMode::DefFile},  // Alt-F3
      {at(MouseAction::Press, 24, 8 + 3, kMouseAlt), ViewMode::HexDump},      // Alt-F2
      {at(MouseAction::Press, 5, 30), ViewMode::AsciiDump},                   // its own pane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.row * 1000 + c.report.col);
    MouseRun m(300);
    m.r.fake.mouse(c.report);
    ViewMode mode = ViewMode::AsciiDump;
    m.r.fake.call([&] { mode = m.r.program.modes().currentMode; });
    m.r.fake.keys("ALTF1");
    EXPECT_EQ(m.run(), 0);
    EXPECT_EQ(mode, c.mode);
  }
}

}  // namespace
}  // namespace bwx
