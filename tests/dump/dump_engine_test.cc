#include "dump/dump_engine.h"

#include <gtest/gtest.h>

#include "dump_fixture.h"

namespace bwx {
namespace {

using test::DumpHarness;
using test::Kind;
using test::letters;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(DumpRender, ShiftedFirstLineShowsNegativeOffsetAndBlankLead) {
  DumpHarness a(letters(100), Kind::Ascii);
  a.state.lineShift = 4;
  // With a shift of 4 the top line begins four bytes before the file, so its first four cells are
  // blank and the second line starts at 16 - 4 = 0x0C, the letter M.
  a.state.topOffset = FileOffset{0} - 4;
  a.view.showOffsets = true;
  a.refresh();
  EXPECT_EQ(a.text(0), "-00000004:" + blanks(4) + "ABCDEFGHIJKL" + blanks(80 - 26));
  EXPECT_EQ(a.text(1), " 0000000C:MNOPQRSTUVWXYZAB" + blanks(80 - 26));

  DumpHarness h(letters(100), Kind::Hex);
  h.state.lineShift = 4;
  h.state.topOffset = FileOffset{0} - 4;
  h.view.showOffsets = true;
  h.refresh();
  EXPECT_EQ(h.text(0),
            "-00000004:" + blanks(12) + " 41 42 43 44 45 46 47 48 49 4A 4B 4C" + blanks(80 - 58));
  EXPECT_EQ(h.text(1).substr(0, 16), " 0000000C: 4D 4E");
}

// The hex dump with the characters beside the hex: at each width the bytes
// that fit (four cells a byte and one between the two columns), each byte's
// hex and its character in one column on every row, the file's short last
// row too, and a click on either cell finds the byte.
TEST(DumpRender, CharactersBesideTheHexMatchTheBytes) {
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  for (int width : {80, 100, 132}) {
    for (bool offsets : {false, true}) {
      SCOPED_TRACE(std::to_string(width) + (offsets ? " with offsets" : ""));
      DumpHarness h(bytes, Kind::Hex, 9, width);
      h.view.charColumn = true;
      h.view.showOffsets = offsets;
      h.state.lineWidth = 64;
      h.refresh();
      const int start = offsets ? offsetCells(h.file) : 0;
      const int fit = std::min(64, (width - start - 1) / 4);
      ASSERT_EQ(h.view.visibleBytes, fit);
      const int chars = start + 3 * fit + 1;
      for (int r : {0, 1, 4}) {
        const DumpRow row = h.row(r);
        for (int i = 0; i < fit; ++i) {
          const std::size_t at = static_cast<std::size_t>(r) * 64 + static_cast<std::size_t>(i);
          const int hex = start + 3 * i;
          if (at >= bytes.size()) {
            EXPECT_EQ(row.ch[chars + i], ' ') << r << "/" << i;
            continue;
          }
          const std::uint8_t b = bytes[at];
          EXPECT_EQ(row.ch[hex + 1], "0123456789ABCDEF"[b >> 4]) << r << "/" << i;
          EXPECT_EQ(row.ch[hex + 2], "0123456789ABCDEF"[b & 15]) << r << "/" << i;
          EXPECT_EQ(row.ch[chars + i], b == 0 ? ' ' : b) << r << "/" << i;
          const DumpContext c = h.context();
          EXPECT_EQ(byteAt(c, r, hex + 1), std::optional<FileOffset>(at));
          EXPECT_EQ(byteAt(c, r, chars + i), std::optional<FileOffset>(at));
        }
        EXPECT_EQ(row.ch[chars - 1], ' ');
        EXPECT_EQ(byteAt(h.context(), r, chars - 1), std::nullopt);
      }
    }
  }
}

TEST(DumpRender, ZeroBytesAndTheEndOfTheFile) {
  DumpHarness a({0, 'A', 0xFF, 0x1B}, Kind::Ascii);
  a.refresh();
  DumpRow r = a.row(0);
  EXPECT_EQ(r.ch[0], ' ');
  EXPECT_EQ(r.ch[1], 'A');
  EXPECT_EQ(r.ch[2], 0xFF);  // every value but 0 goes out as its glyph
  EXPECT_EQ(r.ch[3], 0x1B);
  EXPECT_EQ(a.text(0).substr(4), blanks(76));

  DumpHarness h({0, 'A'}, Kind::Hex);
  h.refresh();
  // Hex shows a zero byte as 00, where the character dump leaves a blank.
  EXPECT_EQ(h.text(0).substr(0, 7), " 00 41 ");
}

TEST(DumpRender, EmptyFileShowsNoBytesNoOffsetsAndTheWidth) {
  DumpHarness a({}, Kind::Hex);
  a.view.showOffsets = true;
  a.refresh();
  EXPECT_EQ(a.text(0), blanks(80));
  // Both side fields give their number in decimal and then in hex; the right one shows the line
  // width even with no bytes to draw.
  EXPECT_EQ(leftSideField(a.view), "     0/0000");
  EXPECT_EQ(rightSideField(a.state), "   16/0010 ");
  EXPECT_EQ(leftTriangle(a.view), ' ');
  EXPECT_EQ(rightTriangle(a.state, a.view), ' ');
}

TEST(DumpRender, FileShorterThanThePane) {
  DumpHarness a(letters(20), Kind::Ascii);
  a.refresh();
  // Whole lines are counted: 20 bytes need two lines of 16, which is neither the 20 bytes present
  // nor the 144 the pane could hold.
  EXPECT_EQ(a.state.screenBytes, 32u);
  EXPECT_EQ(a.text(1), "QRST" + blanks(76));
  EXPECT_EQ(a.text(2), blanks(80));
}

TEST(DumpRender, VisibleBytesAtWidthEightyOnEightyColumns) {
  struct Case {
    Kind kind;
    std::int16_t offsets;
    int visible;
    std::uint8_t right;
  } cases[] = {
      {Kind::Ascii, 0, 80, ' '},
      {Kind::Ascii, ~0, 70, 0x10},
      {Kind::Hex, 0, 26, 0x10},
      {Kind::Hex, ~0, 23, 0x10},
  };
  // The offset column costs 10 cells (sign, 8 digits, colon), leaving 70: 70 characters, or 70 / 3
  // = 23 hex bytes. The right triangle appears once fewer than the line's 80 bytes fit.
  for (const Case& c : cases) {
    DumpHarness d(letters(1000), c.kind);
    d.state.lineWidth = 80;
    d.view.showOffsets = c.offsets;
    d.refresh();
    EXPECT_EQ(d.view.visibleBytes, c.visible);
    EXPECT_EQ(rightTriangle(d.state, d.view), c.right);
  }
}

TEST(DumpRender, BlockMarkAndCursorColours) {
  for (Kind kind : {Kind::Ascii, Kind::Hex}) {
    DumpHarness d(letters(32), kind);
    d.colours = {0x1B, 0x4E, 0x5F, 0x78};
    d.file.block.state = BlockState::Marked;
    d.file.block.begin = 10;  // either end may be the lower one
    d.file.block.end = 2;
    d.file.mark.start = 5;
    d.file.mark.length = 3;
    d.file.cursor = 8;
    d.refresh();
    DumpRow r = d.row(0);
    int per = kind == Kind::Hex ? 3 : 1, lead = kind == Kind::Hex ? 1 : 0;
    auto attr = [&](int b) { return r.attr[b * per + lead]; };
    EXPECT_EQ(attr(1), 0x1B);
    EXPECT_EQ(attr(2), 0x5F);
    EXPECT_EQ(attr(5), 0x78);  // highlight over the block
    EXPECT_EQ(attr(7), 0x78);
    EXPECT_EQ(attr(8), 0x4E);  // cursor inside the block
    EXPECT_EQ(attr(10), 0x5F);
    EXPECT_EQ(attr(11), 0x1B);
    if (kind == Kind::Hex) {
      EXPECT_EQ(r.attr[2 * 3 + 2], 0x5F);
      EXPECT_EQ(r.attr[2 * 3], 0x1B);  // the blank between bytes keeps the text colour
    }
  }
}

TEST(DumpRender, WindowFollowsTheCursorAndAHit) {
  DumpHarness d(letters(1000), Kind::Ascii);
  d.state.lineWidth = 200;
  d.file.cursor = 100;
  d.refresh();
  EXPECT_EQ(d.view.firstColumn, 21);  // the cursor is the window's last column
  EXPECT_EQ(leftSideField(d.view), "    21/0015");
  EXPECT_EQ(leftTriangle(d.view), 0x11);
  EXPECT_EQ(rightTriangle(d.state, d.view), 0x10);
  EXPECT_EQ(d.row(0).attr[79], d.colours.cursor);

  d.file.cursor = 10;
  d.refresh();
  EXPECT_EQ(d.view.firstColumn, 10);  // the cursor is its first column

  d.file.cursor = d.file.mark.start = 100;
  d.file.mark.length = 10;  // a hit is brought in whole
  d.refresh();
  EXPECT_EQ(d.view.firstColumn, 30);
}

TEST(DumpRender, CursorOffScreenMovesTheView) {
  DumpHarness d(letters(1000), Kind::Ascii);
  d.file.cursor = 500;
  d.refresh();
  // Offset 500 lies on the line at 496, and eight lines of 16 above it fill the other rows of the
  // pane.
  EXPECT_EQ(d.state.topOffset, 496u - 8 * 16);  // cursor's line on the bottom row
  d.file.cursor = 20;
  d.refresh();
  // A cursor above the view makes its own line the top row instead.
  EXPECT_EQ(d.state.topOffset, 16u);
}

TEST(DumpRender, CentreOnPutsTheLineInTheMiddleRow) {
  DumpHarness d(letters(10000), Kind::Ascii);
  d.refresh();
  DumpContext c = d.context();
  centreOn(c, 5000);
  // Offset 5000 lies on the line at 4992, and row 4 is the middle of 9.
  EXPECT_EQ(d.state.topOffset, 4992u - 4 * 16);
  centreOn(c, 20);
  // Four lines above offset 16 would lie before the file, so the view stops at its start.
  EXPECT_EQ(d.state.topOffset, 0u);

  d.state.lineWidth = 200;
  d.state.lineShift = 3;
  d.refresh();
  centreOn(c, 20);
  EXPECT_EQ(d.state.topOffset, FileOffset{0} - 3);  // the first line
  centreOn(c, 190);
  // With the shift, offset 190 is in column 193. Just bringing it into view would start at 114,
  // but the window goes to 120, the last start that still fills 80 columns.
  EXPECT_EQ(d.view.firstColumn, 200 - 80);
}

TEST(DumpRender, TenGiBSparseFileShowsItsFirstScreenInNineDigits) {
  DumpHarness d(letters(40), Kind::Hex);
  d.temp.truncateTo(10ull << 30);
  openFileWindow(d.temp.path(), d.file.file);
  d.view.showOffsets = true;
  d.state.lineWidth = 32;
  d.refresh();
  EXPECT_EQ(d.file.size(), 10ull << 30);
  EXPECT_TRUE(d.notices.texts.empty());
  EXPECT_EQ(d.text(0).substr(0, 17), " 000000000: 41 42");
  EXPECT_EQ(d.text(1).substr(0, 17), " 000000020: 47 48");
  EXPECT_EQ(d.text(2).substr(0, 17), " 000000040: 00 00");
  EXPECT_EQ(d.view.visibleBytes, (80 - 11) / 3);
  // The shifted first line starts before offset 0: a minus sign and the
  // distance, in the same width.
  d.state.lineShift = 3;
  d.state.topOffset = FileOffset{0} - 3;
  d.refresh();
  EXPECT_EQ(d.text(0).substr(0, 20), "-000000003:         ");
  EXPECT_EQ(d.text(0).substr(20, 6), " 41 42");
}

// The offset column takes as many digits as the file's last offset needs,
// never fewer than 8, and the bytes move right by as many cells.
TEST(DumpRender, OffsetColumnGrowsWithTheFile) {
  struct Case {
    FileOffset length;
    FileOffset top;
    const char* head;
  };
  const Case cases[] = {
      {1ull << 32, (1ull << 32) - 16, " FFFFFFE0: 00 00"},
      {(1ull << 40) - 48, (1ull << 40) - 64, " FFFFFFFFC0: 00 00"},
      {kMaxFileSize, kMaxFileSize - 15, " 7FFFFFFFFFFFFFE0: 00 00"},
  };
  for (const Case& c : cases) {
    DumpHarness d({}, Kind::Hex);
    d.giveLength(c.length);
    d.view.showOffsets = true;
    d.state.lineWidth = 32;
    // lineStart depends on the line width, so the width is set first; 0xFFFFFFF0 then rounds down
    // to 0xFFFFFFE0.
    d.state.topOffset = lineStart(d.state, c.top);
    // A cursor left at 0 would pull the view back to the start, outside the stretch that
    // giveLength put in the buffer.
    d.file.cursor = c.top;
    d.refresh();
    const std::string head = c.head;
    EXPECT_EQ(d.text(0).substr(0, head.size()), head) << head;
    // The colon's index less the sign cell gives the digit count; 16 digits leave (80 - 18) / 3 =
    // 20 bytes.
    const int digits = static_cast<int>(head.find(':')) - 1;
    EXPECT_EQ(d.view.visibleBytes, (80 - digits - 2) / 3) << head;
    // Lines past the end of the file get no offset.
    EXPECT_EQ(d.text(1).substr(0, 20), std::string(20, ' ')) << head;
  }
}

}  // namespace
}  // namespace bwx
