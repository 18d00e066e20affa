#include "dump/dump_navigation.h"

#include <gtest/gtest.h>

#include "dump_fixture.h"

namespace bwx {
namespace {

using test::DumpHarness;
using test::Kind;
using test::letters;

TEST(DumpNavigation, EmptyFileKeepsTheCursorAtZero) {
  DumpHarness d({}, Kind::Ascii);
  for (KeyCode k : {key::LEFT, key::RIGHT, key::UP, key::DOWN, key::HOME, key::END, key::PGUP,
                    key::PGDOWN, key::CTRLHOME, key::CTRLEND, key::CTRLPGUP, key::CTRLPGDOWN}) {
    d.press(k);
    EXPECT_EQ(d.file.cursor, 0u) << std::hex << k;
  }
  // END and CTRLEND on the last byte change only the scroll and the shift.
  d.state.lineShift = 3;
  d.refresh();
  DumpContext c = d.context();
  navigateDump(c, key::END, d.hitOffset);
  EXPECT_EQ(d.view.firstColumn, 80 - 16);
  navigateDump(c, key::CTRLEND, d.hitOffset);
  EXPECT_EQ(d.state.lineShift, 0u);
  EXPECT_EQ(d.file.cursor, 0u);
}

TEST(DumpNavigation, ShiftFourWidthSixteen) {
  DumpHarness d(letters(100), Kind::Ascii);
  d.state.lineShift = 4;
  d.state.topOffset = FileOffset{0} - 4;
  d.file.cursor = 5;
  d.press(key::HOME);
  EXPECT_EQ(d.file.cursor, 0u);  // the line starts before offset 0

  struct Case {
    FileOffset from;
    KeyCode key;
    FileOffset to;
  } cases[] = {
      {14, key::UP, 14},                          // second line, but nothing lies 16 bytes before
      {16, key::UP, 0},     {12, key::HOME, 12},  // the second line starts at 12
      {13, key::END, 27},   {92, key::END, 99},   // the short last line ends at the last byte
      {83, key::DOWN, 99},  {84, key::DOWN, 84},  // beyond the short last line
      {99, key::RIGHT, 99}, {0, key::LEFT, 0},
  };
  for (const Case& c : cases) {
    d.file.cursor = c.from;
    d.press(c.key);
    EXPECT_EQ(d.file.cursor, c.to) << "from " << c.from << " key " << std::hex << c.key;
  }
}

TEST(DumpNavigation, LineShiftKeysKeepTheTopALineStart) {
  DumpHarness d(letters(100), Kind::Ascii);
  d.file.cursor = 20;
  d.press('<');
  EXPECT_EQ(d.state.lineShift, 15u);
  EXPECT_EQ(d.state.topOffset, 1u);  // the top line starts one byte later
  d.press('.');
  d.press('>');
  EXPECT_EQ(d.state.lineShift, 1u);
  EXPECT_EQ(d.state.topOffset, FileOffset{0} - 1);
  EXPECT_EQ(lineStart(d.state, d.state.topOffset), d.state.topOffset);

  d.file.cursor = 37;
  d.press(key::F6);
  EXPECT_EQ(d.state.topOffset, 37u);
  EXPECT_EQ(d.state.lineShift, 11u);
  EXPECT_EQ(lineStart(d.state, 37), 37u);

  DumpContext c = d.context();
  setLineShift(c, 6);
  EXPECT_EQ(d.state.topOffset, FileOffset{0} - 6);
}

TEST(DumpNavigation, PageDownNearTheEnd) {
  struct Case {
    std::size_t size;
    FileOffset cursor, top, after;
  } cases[] = {
      {1000, 10, 864, 986},  // column 10 lies beyond the last byte: one line up
      {1000, 3, 864, 995},
      {1008, 3, 880, 995},  // the empty line after the file is on the bottom row
  };
  for (const Case& c : cases) {
    DumpHarness d(letters(c.size), Kind::Hex);
    d.file.cursor = c.cursor;
    for (int i = 0; i < 10; ++i) d.press(key::PGDOWN);
    EXPECT_EQ(d.state.topOffset, c.top) << c.size << "/" << c.cursor;
    EXPECT_EQ(d.file.cursor, c.after) << c.size << "/" << c.cursor;
  }
  DumpHarness d(letters(1000), Kind::Hex);
  d.file.cursor = 10;
  d.press(key::PGDOWN);
  EXPECT_EQ(d.state.topOffset, 144u);
  EXPECT_EQ(d.file.cursor, 144u + 8 * 16 + 10);
  d.press(key::PGUP);
  EXPECT_EQ(d.state.topOffset, 0u);
  EXPECT_EQ(d.file.cursor, 10u);
}

TEST(DumpNavigation, PageUpOnAShiftedFirstLineStaysInTheFile) {
  DumpHarness d(letters(1000), Kind::Ascii);
  d.state.lineShift = 4;
  d.state.topOffset = 60;
  d.file.cursor = 62;  // column 2: before offset 0 on the first line
  d.press(key::PGUP);
  EXPECT_EQ(d.state.topOffset, FileOffset{0} - 4);
  EXPECT_EQ(d.file.cursor, 14u);
}

TEST(DumpNavigation, ScrollingByOneLine) {
  DumpHarness d(letters(1000), Kind::Ascii);
  struct Case {
    FileOffset top, cursor;
    KeyCode key;
    FileOffset newTop, newCursor;
  } cases[] = {
      {0, 50, key::CTRLPGDOWN, 16, 50},
      {0, 5, key::CTRLPGDOWN, 16, 21},   // on the top row the cursor goes along
      {16, 146, key::CTRLPGUP, 0, 130},  // on the bottom row likewise
      {16, 50, key::CTRLPGUP, 0, 50},
      {0, 130, key::CTRLPGUP, 0, 114},        // at the first line: as UP
      {864, 990, key::CTRLPGDOWN, 864, 990},  // at the end: as DOWN, which cannot
  };
  for (const Case& c : cases) {
    d.state.topOffset = c.top;
    d.file.cursor = c.cursor;
    d.press(c.key);
    EXPECT_EQ(d.state.topOffset, c.newTop) << c.top << "/" << c.cursor;
    EXPECT_EQ(d.file.cursor, c.newCursor) << c.top << "/" << c.cursor;
  }
}

TEST(DumpNavigation, CtrlHomeAndCtrlEnd) {
  DumpHarness d(letters(1000), Kind::Ascii);
  d.file.cursor = 500;
  d.press(key::CTRLEND);
  EXPECT_EQ(d.file.cursor, 999u);
  EXPECT_EQ(d.hitOffset, 999u);
  EXPECT_EQ(d.state.topOffset, 864u);
  d.state.lineShift = 3;
  d.state.topOffset = 864 - 3;
  d.press(key::CTRLEND);
  EXPECT_EQ(d.state.lineShift, 0u);
  EXPECT_EQ(d.state.topOffset, 864u);
  d.press(key::CTRLHOME);
  EXPECT_EQ(d.file.cursor, 0u);
  EXPECT_EQ(d.hitOffset, 0u);
  d.state.lineShift = 5;
  d.press(key::CTRLHOME);
  EXPECT_EQ(d.state.lineShift, 0u);
  EXPECT_EQ(d.state.topOffset, 0u);
}

TEST(DumpNavigation, LineWidthWrapsAndKeepsTheCursorRow) {
  DumpHarness d(letters(1000), Kind::Ascii);
  d.state.lineWidth = 30720;
  d.press('+');
  EXPECT_EQ(d.state.lineWidth, 1u);
  d.press('-');
  EXPECT_EQ(d.state.lineWidth, 30720u);
  EXPECT_EQ(widerLine(16), 17u);
  EXPECT_EQ(narrowerLine(16), 15u);

  d.state.lineWidth = 16;
  d.state.lineShift = 10;
  d.state.topOffset = 160 - 10;
  d.file.cursor = 200;  // row 3
  d.refresh();
  DumpContext c = d.context();
  setLineWidth(c, 8);
  EXPECT_EQ(d.state.lineShift, 0u);
  EXPECT_EQ(d.state.topOffset % 8, 0u);
  EXPECT_EQ((d.file.cursor - d.state.topOffset) / 8, 3u);
  EXPECT_EQ(d.view.firstColumn, 0);

  d.file.cursor = 3;  // too near the start to keep the row
  setLineWidth(c, 12);
  EXPECT_EQ(d.state.topOffset, 0u);
}

TEST(DumpNavigation, HorizontalWindowKeys) {
  DumpHarness d(letters(1000), Kind::Ascii);
  EXPECT_EQ(d.press('('), DumpKeyResult::Beep);  // the whole line fits
  EXPECT_EQ(d.press(')'), DumpKeyResult::Beep);

  d.state.lineWidth = 200;
  d.file.cursor = 205;
  d.press(')');
  EXPECT_EQ(d.view.firstColumn, 80);
  EXPECT_EQ(d.file.cursor, 200u + 159);
  d.press(')');
  EXPECT_EQ(d.view.firstColumn, 120);  // as far as the line goes
  d.press('(');
  EXPECT_EQ(d.view.firstColumn, 40);
  EXPECT_EQ(d.file.cursor, 240u);

  d.file.cursor = 5;
  d.view.firstColumn = 0;
  EXPECT_EQ(d.press(key::CTRLLEFT), DumpKeyResult::Done);
  EXPECT_EQ(d.file.cursor, 4u);
  d.file.cursor = 200;
  EXPECT_EQ(d.press(key::CTRLLEFT), DumpKeyResult::Beep);  // line start
  d.file.cursor = 399;
  EXPECT_EQ(d.press(key::CTRLRIGHT), DumpKeyResult::Beep);  // line end

  d.file.cursor = 210;
  d.view.firstColumn = 0;
  d.press(key::CTRLRIGHT);  // window moves, cursor stays in it
  EXPECT_EQ(d.view.firstColumn, 1);
  EXPECT_EQ(d.file.cursor, 210u);
  d.file.cursor = 201;
  d.press(key::CTRLRIGHT);  // it would leave on the left: it moves along
  EXPECT_EQ(d.view.firstColumn, 2);
  EXPECT_EQ(d.file.cursor, 202u);
}

TEST(DumpNavigation, HorizontalKeysWithAShiftNeverLeaveTheFile) {
  DumpHarness d(letters(1000), Kind::Ascii);
  d.state.lineWidth = 200;
  d.state.lineShift = 100;
  d.state.topOffset = FileOffset{0} - 100;
  d.file.cursor = 0;  // column 100 of the first line, inside the window
  d.press(key::CTRLRIGHT);
  EXPECT_EQ(d.view.firstColumn, 22);
  EXPECT_EQ(d.file.cursor, 0u);
  d.press('(');
  EXPECT_LT(d.file.cursor, 1000u);
  d.file.cursor = 3;
  d.press(key::HOME);
  EXPECT_EQ(d.file.cursor, 0u);
}

TEST(DumpNavigation, GoToCentresAndSetsTheSearchStart) {
  DumpHarness d(letters(10000), Kind::Hex);
  d.refresh();
  DumpContext c = d.context();
  goTo(c, 0x1234, d.hitOffset);
  EXPECT_EQ(d.file.cursor, 0x1234u);
  EXPECT_EQ(d.hitOffset, 0x1234u);
  EXPECT_EQ(d.state.topOffset, 0x1230u - 4 * 16);
  d.press(key::CTRLF1);
  EXPECT_NE(d.view.showOffsets, 0);
  EXPECT_EQ(d.press('x'), DumpKeyResult::NotMine);
}

// At the end of files past 32 and 40 bits and of the longest file there
// can be, a screen's bytes past the top reach beyond the end: no key may
// wrap the view or the cursor back to the start of the file, with or
// without a shift. The window is given the file's length.
TEST(DumpNavigation, EndOfLongFilesNeverWrapsToTheStart) {
  for (FileOffset length :
       {FileOffset{(1ull << 32) + 1000}, FileOffset{(1ull << 40) + 3}, kMaxFileSize}) {
    for (std::uint32_t shift : {0u, 5u}) {
      DumpHarness d({}, Kind::Hex);
      d.giveLength(length);
      d.state.lineWidth = 4000;  // two screens of it reach past the end
      d.state.lineShift = shift;
      d.file.cursor = length - 100;
      d.state.topOffset = lineStart(d.state, d.file.cursor);
      const FileOffset last = d.file.lastOffset();
      const FileOffset screen = 9 * 4000;
      d.pressAll({key::CTRLEND});
      ASSERT_EQ(d.file.cursor, last);
      EXPECT_EQ(d.hitOffset, last);
      for (KeyCode k : {key::PGDOWN, key::DOWN, key::RIGHT, key::END, key::CTRLPGDOWN,
                        key::CTRLRIGHT, KeyCode{')'}, key::PGDOWN, key::CTRLEND}) {
        d.press(k);
        EXPECT_GT(d.file.cursor, last - screen) << std::hex << length << " key " << k;
        EXPECT_LE(d.file.cursor, last);
        EXPECT_GT(d.state.topOffset, last - screen);
        EXPECT_LE(d.state.topOffset, last);
      }
      EXPECT_EQ(d.state.lineShift, 0u);  // the second Ctrl-End
      EXPECT_EQ((d.state.topOffset + d.state.lineShift) % 4000, 0u);
      // Going back up by screens and lines stays a line start below the end.
      for (KeyCode k : {key::PGUP, key::UP, key::LEFT, key::CTRLPGUP, KeyCode{'('}}) {
        d.press(k);
        EXPECT_LT(d.file.cursor, last) << std::hex << length << " key " << k;
        EXPECT_GT(d.file.cursor, last - 3 * screen);
      }
    }
  }
}

// Go-to reaches offsets past 32 bits: the cursor lands there and the line
// is put on the middle row.
TEST(DumpNavigation, GoToPastFourGiB) {
  constexpr FileOffset kLength = 6ull << 30, kTarget = (5ull << 30) + 123;
  DumpHarness d({}, Kind::Hex);
  d.giveLength(kLength);
  FileWindowProbe::pretendLoaded(d.file.file, kLength, kTarget - 30720, 61440);
  d.refresh();
  DumpContext c = d.context();
  FileOffset hit = 0;
  goTo(c, kTarget, hit);
  d.refresh();
  EXPECT_EQ(d.file.cursor, kTarget);
  EXPECT_EQ(hit, kTarget);
  EXPECT_EQ(d.state.topOffset, lineStart(d.state, kTarget) - 4 * 16);
  EXPECT_EQ(d.state.cursorColumn, kTarget % 16);
}

// Whatever the pane's height (a zoomed neighbour leaves the dump none), no
// key takes the cursor outside the file.
TEST(DumpNavigation, CursorStaysInTheFileAtEveryPaneHeight) {
  const KeyCode keys[] = {key::PGUP,     key::PGDOWN,     key::DOWN,    key::RIGHT,
                          key::CTRLPGUP, key::CTRLPGDOWN, key::CTRLEND, key::END,
                          key::UP,       key::LEFT,       key::HOME,    key::CTRLHOME};
  for (int rows : {0, 1, 2, 9}) {
    for (FileOffset size : {1u, 15u, 16u, 100u}) {
      test::DumpHarness h(test::letters(size), test::Kind::Hex, rows);
      for (int round = 0; round < 5; ++round) {
        for (KeyCode k : keys) {
          h.press(k);
          ASSERT_LE(h.file.cursor, h.file.lastOffset())
              << "rows " << rows << " size " << size << " key " << std::hex << k;
        }
        h.pressAll({key::PGUP, key::PGUP, key::PGUP});
        ASSERT_LE(h.file.cursor, h.file.lastOffset()) << "rows " << rows << " size " << size;
      }
    }
  }
}

}  // namespace
}  // namespace bwx
