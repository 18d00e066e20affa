/*
 * Checks the redraw functions that work on a whole Program. They read the mode, file window and
 * layout from it, and reach the panes through the callbacks in its drawers member, which the tests
 * replace to supply titles, error counts or log entries. Expected results are read either as the
 * title string or from the fake platform's cells. Tests that draw need the started screen of
 * Started, while the title text can be built without it.
 */
#include "layout/redraw.h"

#include <gtest/gtest.h>

#include "core/program.h"
#include "layout/layout.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// A program whose screen and layout are up, views not running.
struct Started {
  // The platform is declared before the program that refers to it. The screen is started first,
  // then the layout is set up on it.
  explicit Started(int rows = 25, int cols = 80) : fake(rows, cols), program(fake) {
    program.console.screen.consoleStart();
    initLayout(program);
  }
  FakePlatform fake;
  Program program;
};

// Fields of the current element appear in the structure view when layoutError is 0; with 1 the
// line looks like that of a dump. The number of digits in the last offset sets the width of the
// cursor: a size of 1 << 40 has the last offset 0xFFFFFFFFFF, hence ten digits.
TEST(TitleLine, ShowsCursorAndSizeInEveryForm) {
  struct Case {
    ViewMode mode;
    std::int16_t layoutError;
    bool split;
    FileOffset cursor, size;
    const char* want;
  };
  const Case cases[] = {
      {ViewMode::AsciiDump, 0, false, 0, 0,
       "                         00000000                   0"},
      {ViewMode::HexDump, 0, false, 0x1234ABCD, 123456789,
       "                         1234ABCD           123456789"},
      {ViewMode::StructureView, 0, false, 0x1234ABCD, 123456789,
       "        5/10             1234ABCD(00000010) 123456789"},
      {ViewMode::StructureView, 0, true, 0x1234ABCD, 123456789,
       " bits 3-5                1234ABCD(00000010) 123456789"},
      {ViewMode::StructureView, 1, false, 0x1234ABCD, 123456789,
       "                         1234ABCD           123456789"},
      // A 10-digit size under 4 GiB takes the blank in front of it.
      {ViewMode::HexDump, 0, false, 0xFFFFFFFE, 4294967295,
       "                         FFFFFFFE          4294967295"},
      // Past 4 GiB the cursor takes the digits of the last offset and the
      // size the places of the largest size with that many digits.
      {ViewMode::HexDump, 0, false, 0x123456789A, 1ull << 40,
       "                         123456789A           1099511627776"},
      {ViewMode::StructureView, 0, true, 0x123456789A, 1ull << 40,
       " bits 3-5                123456789A(00000010) 1099511627776"},
      {ViewMode::HexDump, 0, false, 0x7FFFFFFFFFFFFFFE, kMaxFileSize,
       "                         7FFFFFFFFFFFFFFE           9223372036854775807"},
      {ViewMode::StructureView, 0, false, 0x100000000, kMaxFileSize,
       "        5/10             0000000100000000(00000010) 9223372036854775807"},
  };
  for (const Case& c : cases) {
    // A fresh program for each case and no started screen, since titleLineText builds a string and
    // draws nothing.
    FakePlatform fake;
    Program p(fake);
    p.currentMode = c.mode;
    p.structure.layoutError = c.layoutError;
    p.viewedFile.cursor = c.cursor;
    p.viewedFile.fileSize = c.size;
    // Guards the empty file, where size - 1 would be no valid offset; the first case has size 0
    // and still shows eight digits.
    p.viewedFile.lastOffset = c.size ? c.size - 1 : 0;
    // Element 4, counted from 0, is the 5 in "5/10"; the 10 comes from the callback set below.
    setTitleElement(p, 4);
    // Copied to a local because a lambda cannot capture a member of c by name.
    const bool split = c.split;
    p.drawers.structureTitle = [split](const Program&) {
      return StructureTitle{split, "bits 3-5", 0x10, 10};
    };
    EXPECT_EQ(titleLineText(p), c.want);
  }
}

TEST(TitleLine, EndsWithTheProductLabelAndFill) {
  Started s;
  drawTitleLine(s.program);
  // The fill starts right after the label, so its length is whatever the title text and label
  // leave of 80 columns.
  std::string head = titleLineText(s.program) + " \xBA" + std::string(productLabel());
  std::string row = s.fake.row(0);
  EXPECT_EQ(row.substr(0, head.size()), head);
  EXPECT_EQ(row.substr(head.size()), std::string(80 - head.size(), '\xB1'));
  EXPECT_EQ(s.fake.cell(0, 79).attr, 0x70);
}

// The text goes between columns 11 and 68. With two brackets and one column of rule on either
// side, 54 of the 58 are left for it. An empty title opens at 11 + (58 - 2) / 2 = 39.
TEST(PaneTitle, CentredAndCutFromTheLeft) {
  struct Case {
    std::size_t length;
    int open;       // column of the opening bracket
    char bracket;   // '[' or '<' when cut
    std::size_t shown;
  };
  for (Case c : {Case{0, 39, '[', 0}, Case{54, 12, '[', 54}, Case{55, 12, '<', 54},
                 Case{200, 12, '<', 54}, Case{7, 35, '[', 7}}) {
    Started s;
    std::string name;
    // The alphabet repeats, so the text kept can be told from the text cut: of 200 characters the
    // last 54 start at index 146, which is q.
    for (std::size_t i = 0; i < c.length; ++i) name.push_back(static_cast<char>('a' + i % 26));
    s.program.viewedName = name;
    drawPaneTitle(s.program, ViewMode::AsciiDump, PaneState::Active);
    const std::string row = s.fake.row(1);
    SCOPED_TRACE(testing::Message() << "title of " << c.length);
    EXPECT_EQ(row[c.open], c.bracket);
    // Compares with the end of the name: the front is dropped, and '<' in place of '[' marks the
    // cut.
    EXPECT_EQ(row.substr(c.open + 1, c.shown), name.substr(c.length - c.shown));
    EXPECT_EQ(row[c.open + 1 + c.shown], ']');
    EXPECT_EQ(row[11], '\xCD');
    EXPECT_EQ(row[68], '\xCD');
    EXPECT_EQ(s.fake.cell(1, 11).attr, 0x1F);
  }
}

// No title is set here, so "[BWX.DEF]" comes from the program's initial state. Its 9 columns leave
// 49 for the rule, 24 on the left and 25 on the right.
TEST(PaneTitle, InactiveRuleAndColour) {
  Started s;
  drawPaneTitle(s.program, ViewMode::DefFile, PaneState::Inactive);
  EXPECT_EQ(s.fake.row(11).substr(11, 58),
            std::string(24, '\xC4') + "[BWX.DEF]" + std::string(25, '\xC4'));
  EXPECT_EQ(s.fake.cell(11, 11).attr, 0x07);
}

// A count above 0 selects the errors title when the definition view is current, while the dump and
// structure views keep the structure title at the bottom. With the errors view current the count
// does not matter, as the case with 0 shows.
TEST(PaneTitles, BottomPaneShowsErrorsWhileTheListHasEntries) {
  struct Case {
    ViewMode current;
    int errors;
    const char* bottom;
    std::uint8_t attr;
  };
  for (Case c : {Case{ViewMode::DefFile, 2, "[**Errors**]", 0x47},
                 Case{ViewMode::DefFile, 0, "[HEADER]", 0x2F},
                 Case{ViewMode::ErrorsView, 0, "[**Errors**]", 0x4F},
                 Case{ViewMode::StructureView, 2, "[HEADER]", 0x2E},
                 Case{ViewMode::AsciiDump, 2, "[HEADER]", 0x2F}}) {
    Started s;
    s.program.currentMode = c.current;
    s.program.layout.pane(ViewMode::StructureView).title = "HEADER";
    const int errors = c.errors;
    // The count reaches the drawing code through this callback, so no real error list is needed.
    s.program.drawers.errorCount = [errors](const Program&) { return errors; };
    drawPaneTitles(s.program);
    // Row 17 is the title row of the bottom area in the default split of 9, 5 and 6.
    EXPECT_NE(s.fake.row(17).find(c.bottom), std::string::npos) << s.fake.row(17);
    EXPECT_EQ(s.fake.cell(17, 20).attr, c.attr);
  }
}

// With the definition view current, the top area has to be filled by one of the two dumps, and
// rememberedDump decides which. The changed colour proves that it is the hex pane.
TEST(PaneTitles, TopPaneShowsTheRememberedDump) {
  Started s;
  s.program.currentMode = ViewMode::DefFile;
  s.program.rememberedDump = ViewMode::HexDump;
  s.program.layout.pane(ViewMode::HexDump).colours[0] = 0x33;
  drawPaneTitles(s.program);
  EXPECT_EQ(s.fake.cell(1, 20).attr, 0x33);
  EXPECT_EQ(s.fake.cell(11, 20).attr, 0x0F);  // the definition pane is active
}

TEST(SideFields, ElevenCharactersEachEnd) {
  Started s;
  // The function takes no pane state, so the current mode decides the colours: 0x0F for the active
  // definition pane, 0x2F for the inactive structure pane.
  s.program.currentMode = ViewMode::DefFile;
  drawPaneSideFields(s.program, ViewMode::DefFile, "0123456789ABC", "x");
  drawPaneSideFields(s.program, ViewMode::StructureView, "left", "right");
  EXPECT_EQ(s.fake.row(11).substr(0, 11), "0123456789A");
  EXPECT_EQ(s.fake.row(11).substr(69), "x          ");
  EXPECT_EQ(s.fake.cell(11, 0).attr, 0x0F);
  EXPECT_EQ(s.fake.row(17).substr(0, 11), "left       ");
  EXPECT_EQ(s.fake.cell(17, 79).attr, 0x2F);
}

// Registers drawers that log what redrawAll asks them for.
std::string redrawLog(Program& p) {
  // The callbacks below keep a reference to this local and stay registered in p after the return,
  // so p must not be redrawn once this function has returned.
  std::string log;
  PaneDrawers& d = p.drawers;
  d.dumpPane = [&log](Program&, ViewMode m) { log += m == ViewMode::HexDump ? "hex " : "ascii "; };
  // Logs the line it is given, which tells the cases apart: the current row's line from the
  // structure view, the selected error's line from the errors view, and -1 from the others.
  d.definitionPane = [&log](Program&, int line) { log += "def" + std::to_string(line) + " "; };
  d.structurePane = [&log](Program&) { log += "struct "; };
  d.errorsPane = [&log](Program&) { log += "errors "; };
  d.markCurrentElement = [&log](Program&) { log += "mark "; };
  // 7 here and 3 below differ so that the log shows which of the two callbacks supplied the line.
  d.currentRowLine = [](const Program&) { return 7; };
  d.selectedErrorLine = [](const Program&) { return 3; };
  redrawAll(p);
  return log;
}

// The current view's own pane is not drawn, and the rest go from top to bottom. From the structure
// view the current element is marked first, even when zoomed, but with a layoutError the mark is
// skipped and the definition pane gets -1.
TEST(RedrawAll, DrawsTheOtherViewsPanes) {
  struct Case {
    ViewMode current;
    int errors;
    std::int16_t layoutError;
    bool zoomed;
    const char* want;
  };
  const Case cases[] = {
      {ViewMode::AsciiDump, 0, 0, false, "def-1 struct "},
      {ViewMode::HexDump, 3, 0, false, "def-1 struct "},
      {ViewMode::DefFile, 0, 0, false, "hex struct "},
      {ViewMode::DefFile, 3, 0, false, "hex errors "},
      {ViewMode::StructureView, 0, 0, false, "mark hex def7 "},
      {ViewMode::StructureView, 0, 5, false, "hex def-1 "},
      {ViewMode::ErrorsView, 3, 0, false, "hex def3 "},
      {ViewMode::StructureView, 0, 0, true, "mark "},
      {ViewMode::DefFile, 3, 0, true, ""},
  };
  for (const Case& c : cases) {
    Started s;
    Program& p = s.program;
    p.currentMode = c.current;
    p.rememberedDump = ViewMode::HexDump;
    p.structure.layoutError = c.layoutError;
    const int errors = c.errors;
    p.drawers.errorCount = [errors](const Program&) { return errors; };
    // Zooms before redrawLog registers the logging callbacks, so the log holds the work of
    // redrawAll alone.
    if (c.zoomed) layoutCommand(p, c.current, key::ALTF9);
    EXPECT_EQ(redrawLog(p), c.want) << "view " << index(c.current);
  }
}

// No pane callbacks are registered, and redrawAll then clears the panes in their own text colours.
// Rows 12 and 18 are the first content rows below the titles on 11 and 17; the x characters make
// the clearing visible.
TEST(RedrawAll, BlanksPanesNobodyDraws) {
  Started s;
  s.program.console.screen.fillCells(12, 0, 80, 'x', 0x07);
  s.program.currentMode = ViewMode::AsciiDump;
  redrawAll(s.program);
  EXPECT_EQ(s.fake.row(12), std::string(80, ' '));
  EXPECT_EQ(s.fake.cell(12, 0).attr, 0x07);  // the definition pane's text colour
  EXPECT_EQ(s.fake.cell(18, 0).attr, 0x20);  // the structure pane's
}

}  // namespace
}  // namespace bwx
