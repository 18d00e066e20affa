/*
 * Checks the text line built for a single structure row: which elements or split parts fit between
 * the two marker columns, where the current one stands, and how the row scrolls to reach it. Most
 * cases pair a RowGeometry with a Row's scroll state and pass both to elementRowLine or
 * splitRowLine; caption and remark cases need only rowPrefix or remarkRowLine. The expected
 * columns follow from one sum: prefix, left marker, value field, right marker in the last column.
 * A Row keeps its firstShown between calls, so the order of calls on one Row matters.
 */
#include "structure/structure_view_row.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace bwx {
namespace {

// Every element shows its index in decimal: enough to see which elements
// made it onto the line and where.
ElementFormatter indexFormatter() {
  // Returning true says the element has text; the blank-element test below returns false instead.
  // The text must stay within kElementTextRoom, terminator included.
  return [](std::uint32_t i, char* dest) {
    std::snprintf(dest, kElementTextRoom, "%u", i);
    return true;
  };
}

// Holds the fields a RowScroll works on. The line functions change firstShown through the
// RowScroll and the tests read the result here, so scroll() must be bound to this Row's
// firstShown, not to a copy.
struct Row {
  std::uint32_t firstShown = 0;
  std::uint32_t currentElement = 0;
  std::uint32_t count = 0;
  RowScroll scroll() { return {firstShown, currentElement, count}; }
};

// With a 16-column caption field and two markers, 80 columns leave 62. At 4 columns an element, 15
// fit in 60, which leaves columns 77 and 78 blank before the right marker.
TEST(StructureViewRow, U8RowAt80ColumnsScrollsAtElement15) {
  const RowGeometry g{80, OffsetMode::None, 16};
  EXPECT_EQ(g.avail(), 62);

  Row row{0, 0, 20};
  RowLine line = elementRowLine(g, rowPrefix(g, 0, "bytes"), row.scroll(), 4, indexFormatter());
  ASSERT_EQ(line.cells.size(), 80u);
  EXPECT_EQ(line.cells.substr(0, 16), std::string(11, ' ') + "bytes");
  EXPECT_EQ(line.cells[16], kEdgeMarker);
  EXPECT_EQ(line.cells.substr(17, 8), "0   1   ");
  EXPECT_EQ(line.cells.substr(73, 4), "14  ");  // the 15th and last element that fits
  EXPECT_EQ(line.cells.substr(77, 2), "  ");
  EXPECT_EQ(line.cells[79], kRightMarker);
  EXPECT_EQ(line.valueColumn, 17);
  EXPECT_EQ(line.cursorWidth, 4);

  // Elements are counted from 0, so 15 is the first one off the line. The row scrolls by just one,
  // to 1..15, and the current element takes the last slot, 14 * 4 columns into the value field.
  row.currentElement = 15;
  line = elementRowLine(g, rowPrefix(g, 0, "bytes"), row.scroll(), 4, indexFormatter());
  EXPECT_EQ(row.firstShown, 1u);
  EXPECT_EQ(line.cells[16], kLeftMarker);
  EXPECT_EQ(line.cells.substr(17, 2), "1 ");
  EXPECT_EQ(line.valueColumn, 17 + 14 * 4);

  // Moving back to the start scrolls the row back and shows a plain edge.
  row.currentElement = 0;
  line = elementRowLine(g, rowPrefix(g, 0, "bytes"), row.scroll(), 4, indexFormatter());
  EXPECT_EQ(row.firstShown, 0u);
  EXPECT_EQ(line.cells[16], kEdgeMarker);
}

// The boundary case: 15 elements of 4 columns take 60 of the 62, so nothing is hidden on the right
// and no arrow is due.
TEST(StructureViewRow, AllElementsFittingEndWithPlainEdge) {
  const RowGeometry g{80, OffsetMode::None, 16};
  Row row{0, 0, 15};
  const RowLine line = elementRowLine(g, rowPrefix(g, 0, ""), row.scroll(), 4, indexFormatter());
  EXPECT_EQ(line.cells[79], kEdgeMarker);
}

// The offset field is a blank, the digits and a colon, so 8 digits take 10 columns. With a caption
// of 16 the marker stands in column 26, and 80 - 26 - 2 gives 52 for values. Short captions are
// set to the right of their field, long ones keep their beginning.
TEST(StructureViewRow, OffsetModesAndCaptionWidth) {
  struct Case {
    OffsetMode mode;
    int captionWidth;
    const char* prefix;
    int avail;
    // The defaults serve the cases with a small offset; the two large ones override both, since
    // more digits push the marker to the right.
    int digits = 8;
    FileOffset offset = 0x1A2B;
  };
  const Case cases[] = {
      {OffsetMode::File, 16, " 00001A2B:         caption", 52},
      {OffsetMode::Local, 4, " 00001A2B:capt", 64},
      {OffsetMode::None, 0, "", 78},
      {OffsetMode::File, 0, " 00001A2B:", 68},
      // File offsets of a file past 4 GiB take its offset digits.
      {OffsetMode::File, 4, " 014000007B:capt", 62, 10, 0x14000007B},
      {OffsetMode::File, 0, " 7FFFFFFFFFFFFFF0:", 60, 16, 0x7FFFFFFFFFFFFFF0},
  };
  for (const Case& c : cases) {
    RowGeometry g{80, c.mode, c.captionWidth};
    g.offsetDigits = c.digits;
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(rowPrefix(g, c.offset, "caption"), c.prefix);
    EXPECT_EQ(g.avail(), c.avail);
    Row row{0, 0, 1};
    const RowLine line =
        elementRowLine(g, rowPrefix(g, c.offset, "caption"), row.scroll(), 4, indexFormatter());
    EXPECT_EQ(line.cells[g.markerColumn()], kEdgeMarker);
    EXPECT_EQ(line.cells[g.markerColumn() + 1], '0');
    EXPECT_EQ(line.valueColumn, g.markerColumn() + 1);
  }
}

TEST(StructureViewRow, CaptionTabsExpandAndLongCaptionsAreCut) {
  const RowGeometry g{80, OffsetMode::None, 12};
  // The tab runs to column 8 of the caption itself, giving 9 characters, and only then is the
  // result set to the right in 12 columns. Expanding after the alignment would give other spacing.
  EXPECT_EQ(rowPrefix(g, 0, "a\tb"), "   a       b");
  EXPECT_EQ(rowPrefix(g, 0, "a very long caption"), "a very long ");
}

TEST(StructureViewRow, BlankElementsAndNulsShowAsBlanks) {
  // An SC row of 10 over "AB\0...": the limit ends the text after two.
  const RowGeometry g{80, OffsetMode::None, 16};
  const char bytes[] = "AB\0XYZWVUT";
  Row row{0, 0, 10};
  // The prefix is empty here, yet the values still start at column 17: the marker's place comes
  // from the geometry, not from the prefix length.
  const RowLine line = elementRowLine(g, "", row.scroll(), 1, [&](std::uint32_t i, char* dest) {
    // Without this limit the letters after the 0 byte would show up again from element 3 on.
    if (i >= 2) return false;
    dest[0] = bytes[i];
    dest[1] = '\0';
    return true;
  });
  EXPECT_EQ(line.cells.substr(17, 12), "AB          ");
  EXPECT_EQ(line.cells[79], kEdgeMarker);
}

// Two elements of 30 columns fit in 62. The second starts at column 47 and its 40 digits would run
// to column 86, so the text fills the spare columns 77 and 78 and must be cut before 79.
TEST(StructureViewRow, LongElementTextsNeverReachTheRightMarker) {
  const RowGeometry g{80, OffsetMode::None, 16};
  Row row{0, 0, 3};
  const RowLine line = elementRowLine(g, "", row.scroll(), 30, [](std::uint32_t, char* dest) {
    std::snprintf(dest, kElementTextRoom, "%s", std::string(40, '9').c_str());
    return true;
  });
  ASSERT_EQ(line.cells.size(), 80u);
  EXPECT_EQ(line.cells[79], kRightMarker);  // two of three fit
  EXPECT_EQ(line.cells[78], '9');
}

// A split text of n one-digit parts. columns holds n + 1 entries, the last one being the end of
// the text, so the width of part i is columns[i + 1] - columns[i].
SplitText bits(int n) {
  SplitText s;
  s.bitByBit = true;
  for (int i = 0; i < n; ++i) s.text.push_back(i % 3 == 0 ? '1' : '0');
  for (int i = 0; i <= n; ++i) s.columns.push_back(static_cast<std::uint16_t>(i));
  return s;
}

TEST(StructureViewRow, BitByBitT32ShowsExactlyTheThirtyTwoDigits) {
  const SplitText split = bits(32);
  struct Case {
    int columns, captionWidth;
    OffsetMode mode;
  };
  for (const Case c : {Case{80, 16, OffsetMode::File}, Case{132, 0, OffsetMode::None}}) {
    const RowGeometry g{c.columns, c.mode, c.captionWidth};
    // The last digit is current. As all 32 fit, the row must not scroll, and firstShown stays 0 at
    // both widths.
    Row row{0, 31, 32};
    const RowLine line = splitRowLine(g, rowPrefix(g, 0, "flags"), row.scroll(), split);
    const int first = g.markerColumn() + 1;
    EXPECT_EQ(line.cells.substr(first, 32), split.text);
    EXPECT_EQ(line.cells.substr(first + 32, c.columns - 1 - first - 32),
              std::string(c.columns - 1 - first - 32, ' '));
    EXPECT_EQ(line.cells[g.markerColumn()], kEdgeMarker);
    EXPECT_EQ(line.cells[c.columns - 1], kEdgeMarker);
    EXPECT_EQ(line.valueColumn, first + 31);
    EXPECT_EQ(line.cursorWidth, 1);
  }
}

TEST(StructureViewRow, SplitPartsScrollWholePartsIntoView) {
  // Twenty parts of 11 columns: 220 columns of text on a 52-column field.
  SplitText split;
  for (int i = 0; i < 20; ++i) {
    // Room for the 11 padded characters and the terminator.
    char buf[12];
    std::snprintf(buf, sizeof buf, "%-11d", i);
    split.text += buf;
    split.columns.push_back(static_cast<std::uint16_t>(i * 11));
  }
  // The closing entry gives the last part its width of 11.
  split.columns.push_back(220);
  const RowGeometry g{80, OffsetMode::File, 16};
  const int first = g.markerColumn() + 1;

  Row row{0, 0, 20};
  RowLine line = splitRowLine(g, "", row.scroll(), split);
  EXPECT_EQ(line.cells[first], '0');
  EXPECT_EQ(line.cells.substr(first + 33, 2), "3 ");  // four whole parts fit in 52
  EXPECT_EQ(line.cells.substr(first + 44, 79 - first - 44), std::string(79 - first - 44, ' '));
  EXPECT_EQ(line.cells[79], kRightMarker);
  EXPECT_EQ(line.cursorWidth, 11);

  // Four parts fit, so reaching part 19 makes 16 the first shown, and the current part starts 3 *
  // 11 columns into the field. Nothing follows it, hence the plain right edge.
  row.currentElement = 19;
  line = splitRowLine(g, "", row.scroll(), split);
  EXPECT_EQ(row.firstShown, 16u);  // parts 16..19 span 44 columns
  EXPECT_EQ(line.cells[g.markerColumn()], kLeftMarker);
  EXPECT_EQ(line.cells.substr(first, 3), "16 ");
  EXPECT_EQ(line.valueColumn, first + 33);
  EXPECT_EQ(line.cells[79], kEdgeMarker);
}

// A remark has no markers or value field: the text may fill the last column too, and the cursor
// covers the whole line.
TEST(StructureViewRow, RemarkLineExpandsTabsAndIsCut) {
  const RowLine line = remarkRowLine("x\ty" + std::string(100, 'z'), 80);
  ASSERT_EQ(line.cells.size(), 80u);
  EXPECT_EQ(line.cells.substr(0, 10), "x       yz");
  EXPECT_EQ(line.cells[79], 'z');
  EXPECT_EQ(line.valueColumn, 0);
  EXPECT_EQ(line.cursorWidth, 80);
}

}  // namespace
}  // namespace bwx
