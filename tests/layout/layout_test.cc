/*
 * Checks how the screen's rows are shared among three stacked areas, and how split and zoom
 * commands change that. A configured split passes through checkSplit, scaleSplit and placeAreas;
 * layoutCommand then moves a boundary or toggles the zoom, and followZoom carries the zoom to
 * another view. Five views share the three areas, the two dumps at the top and structure and
 * errors at the bottom, so both panes of an area must keep the same place. Most tests call these
 * functions on a started screen, while others run the whole program from scripted keys.
 */
#include "layout/layout.h"

#include <gtest/gtest.h>

#include "../core/program_runner.h"
#include "core/program.h"

namespace bwx {
namespace {

using test::ProgramRun;

// Heights run from the top area to the bottom one and are configured for a 25-row screen, where
// they share 20 lines. -1 marks an automatic height.
struct ScaleCase {
  SplitHeights configured;
  int rows;
  std::optional<SplitHeights> split;  // nullopt: invalid, defaults used
  SplitHeights placed;
};

// One automatic height takes what the others leave of 20: {10, -1, 4} becomes {10, 6, 4}, and {15,
// -1, 5} leaves 0, which is still valid. Scaling multiplies by (rows - 5) / 20, rounds down and
// hands leftover lines out from the top. For 24 rows, 9, 5, 6 times 0.95 gives 8, 4, 5, and the
// two missing lines go to the first two areas.
TEST(Split, CheckedAndScaled) {
  const ScaleCase cases[] = {
      {{-1, -1, -1}, 25, kDefaultSplit, {9, 5, 6}},
      {{-1, -1, -1}, 24, kDefaultSplit, {9, 5, 5}},  // 8, 4, 5 + 1 to the top and the middle
      {{10, -1, 4}, 24, SplitHeights{10, 6, 4}, {10, 6, 3}},  // 9, 5, 3 + 1 to the top two
      {{-1, -1, -1}, 50, kDefaultSplit, {21, 11, 13}},        // 20, 11, 13 + 1 to the top
      {{0, 20, 0}, 26, SplitHeights{0, 20, 0}, {1, 20, 0}},   // factor just below 1.05
      {{10, -1, 4}, 25, SplitHeights{10, 6, 4}, {10, 6, 4}},
      {{20, 0, 0}, 76, SplitHeights{20, 0, 0}, {71, 0, 0}},
      {{10, 10, 10}, 25, std::nullopt, {9, 5, 6}},
      {{15, -1, 10}, 25, std::nullopt, {9, 5, 6}},
      {{-1, -1, 5}, 25, std::nullopt, {9, 5, 6}},
      {{5, 5, 5}, 25, std::nullopt, {9, 5, 6}},
      // The parts must come to 20 exactly, or leave room for an automatic one.
      {{8, 7, 5}, 25, SplitHeights{8, 7, 5}, {8, 7, 5}},
      {{8, 8, 5}, 25, std::nullopt, {9, 5, 6}},
      {{15, -1, 5}, 25, SplitHeights{15, 0, 5}, {15, 0, 5}},
      {{16, -1, 5}, 25, std::nullopt, {9, 5, 6}},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.configured[0] << "," << c.configured[1] << ","
                                    << c.configured[2] << " on " << c.rows);
    std::optional<SplitHeights> split = checkSplit(c.configured);
    EXPECT_EQ(split, c.split);
    SplitHeights scaled = scaleSplit(split.value_or(kDefaultSplit), c.rows);
    EXPECT_EQ(scaled, c.placed);
    // The five other rows are the title line, three pane titles and the key bar.
    EXPECT_EQ(scaled[0] + scaled[1] + scaled[2], c.rows - 5);
  }
}

// Each area takes one title row and its content, so the next top is top + height + 1: 1 + 9 + 1 =
// 11, then 11 + 5 + 1 = 17.
TEST(Split, AreasStackBelowTheTitleLine) {
  Layout l;
  placeAreas(l, {9, 5, 6});
  EXPECT_EQ(l.panes[0].top, 1);
  EXPECT_EQ(l.panes[1].top, 11);
  EXPECT_EQ(l.panes[2].top, 17);  // content 18..23, key bar on 24
  EXPECT_EQ(l.pane(ViewMode::HexDump).top, 1);
  EXPECT_EQ(l.pane(ViewMode::HexDump).height, 9);
  EXPECT_EQ(l.pane(ViewMode::ErrorsView).top, 17);
  EXPECT_EQ(l.pane(ViewMode::ErrorsView).height, 6);
}

// The three heights add up to 30 instead of 20, so the program starts with the default split and
// says so in a box.
TEST(Split, InvalidConfiguredSplitIsReportedAtStart) {
  ProgramRun r;
  r.dir.write("bwx.INI", test::crlf({"[BwxIni 3.94]", "DUMPLINES=10", "DEFFILELINES=10",
                                     "STRUCTURELINES=10"}));
  std::string box;
  // The screen is copied before the first key is handed over, while the box is still up; x then
  // dismisses it and F10 quits.
  r.fake.call([&] { box = r.screen(); });
  r.fake.keys("x F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_NE(box.find("Invalid split of screen, used defaults"), std::string::npos);
  EXPECT_EQ(r.program.layout().panes[1].top, 11);
}

// A program whose screen is up, without running the views.
struct Started {
  // program is built on fake, so fake is declared first. The screen is started before initLayout,
  // which reads its size.
  explicit Started(int rows = 25) : fake(rows, 80), program(fake) {
    program.console().screen.consoleStart();
    initLayout(program.layout(), program.console());
  }
  FakePlatform fake;
  Program program;
  Layout& layout() { return program.layout(); }
};

// Nine steps move all 9 lines of the top area to the middle one, 5 + 9 = 14, without a beep. The
// empty pane keeps its title on row 1, so the middle one starts on row 2. A tenth step beeps and
// changes nothing.
TEST(SplitCommand, MovesABoundaryUntilAPaneIsEmpty) {
  Started s;
  for (int i = 0; i < 9; ++i)
    layoutCommand(s.program.layout(), s.program.console(), ViewMode::HexDump, key::ALTF7);
  EXPECT_EQ(s.layout().panes[0].height, 0);
  EXPECT_EQ(s.layout().panes[1].top, 2);
  EXPECT_EQ(s.layout().panes[1].height, 14);
  EXPECT_EQ(s.layout().pane(ViewMode::HexDump).height, 0);
  EXPECT_EQ(s.fake.bells(), 0);
  layoutCommand(s.program.layout(), s.program.console(), ViewMode::HexDump, key::ALTF7);
  EXPECT_EQ(s.fake.bells(), 1);
  EXPECT_EQ(s.layout().panes[1].height, 14);
}

// ALTF5 and ALTF6 move the boundary above the current pane up and down, ALTF7 and ALTF8 the one
// below it. A line lost by one area goes to its neighbour, so the heights still add up to 20.
TEST(SplitCommand, EachKeyMovesItsBoundary) {
  struct Case {
    ViewMode mode;
    KeyCode key;
    SplitHeights heights;
    std::array<int, 3> tops;
  };
  for (Case c : {Case{ViewMode::DefFile, key::ALTF5, {8, 6, 6}, {1, 10, 17}},
                 Case{ViewMode::DefFile, key::ALTF6, {10, 4, 6}, {1, 12, 17}},
                 Case{ViewMode::DefFile, key::ALTF7, {9, 4, 7}, {1, 11, 16}},
                 Case{ViewMode::DefFile, key::ALTF8, {9, 6, 5}, {1, 11, 18}},
                 Case{ViewMode::ErrorsView, key::ALTF5, {9, 4, 7}, {1, 11, 16}},
                 Case{ViewMode::AsciiDump, key::ALTF8, {10, 4, 6}, {1, 12, 17}}}) {
    Started s;
    layoutCommand(s.program.layout(), s.program.console(), c.mode, c.key);
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(s.layout().panes[a].height, c.heights[a]) << "area " << a;
      EXPECT_EQ(s.layout().panes[a].top, c.tops[a]) << "area " << a;
    }
  }
}

TEST(SplitCommand, NoBoundaryBeyondTheOuterPanes) {
  Started s;
  layoutCommand(s.program.layout(), s.program.console(), ViewMode::AsciiDump, key::ALTF5);
  layoutCommand(s.program.layout(), s.program.console(), ViewMode::StructureView, key::ALTF8);
  // Both commands are refused, but the second beep falls within the keyboard's time limit and is
  // not sounded.
  EXPECT_EQ(s.fake.bells(), 1);
  EXPECT_EQ(s.layout().panes[0].height, 9);
  EXPECT_EQ(s.layout().panes[2].height, 6);
}

TEST(Zoom, CoversTheScreenAndFollowsTheView) {
  Started s;
  Layout& l = s.layout();
  layoutCommand(s.program.layout(), s.program.console(), ViewMode::StructureView, key::ALTF9);
  EXPECT_EQ(l.zoomedMode(), ViewMode::StructureView);
  EXPECT_EQ(l.panes[2].top, 1);
  // Of 25 rows the title line, the pane title and the key bar remain outside the content.
  EXPECT_EQ(l.panes[2].height, 22);
  const KeyBar& alt = s.program.console().bars.asciiDump.alt;
  // Labels are 6 characters wide, so F9's begins at 8 * 6 = 48. Flag 6 belongs to F7, a split key,
  // which is off while zoomed. The ASCII dump's bar changes too, although the structure view is
  // the one zoomed.
  EXPECT_EQ(std::string(alt.labels.data() + 48, 6), "UnZoom");
  EXPECT_EQ(alt.flags[6], 0);

  layoutCommand(s.program.layout(), s.program.console(), ViewMode::StructureView,
                key::ALTF6);  // no splits while zoomed
  EXPECT_EQ(s.fake.bells(), 1);

  // The area left behind goes back to its place in the split, and the new view's area grows, for
  // both dumps at once.
  followZoom(s.program.layout(), s.program.console().screen.rows(), ViewMode::AsciiDump);
  EXPECT_EQ(l.zoomedMode(), ViewMode::AsciiDump);
  EXPECT_EQ(l.panes[2].top, 17);
  EXPECT_EQ(l.panes[2].height, 6);
  EXPECT_EQ(l.panes[0].height, 22);
  EXPECT_EQ(l.pane(ViewMode::HexDump).height, 22);

  layoutCommand(s.program.layout(), s.program.console(), ViewMode::AsciiDump, key::ALTF9);
  EXPECT_FALSE(l.zoomed());
  EXPECT_EQ(l.panes[0].top, 1);
  EXPECT_EQ(l.panes[0].height, 9);
  EXPECT_EQ(std::string(alt.labels.data() + 48, 6), "Zoom  ");
  EXPECT_EQ(alt.flags[6], 1);
}

// Errors and structure share an area, so following from one to the other changes the zoomed mode
// but not the geometry. Quit has no pane, and following to it leaves the zoom as it was.
TEST(Zoom, OnTheErrorsViewZoomsTheStructureArea) {
  Started s;
  layoutCommand(s.program.layout(), s.program.console(), ViewMode::ErrorsView, key::ALTF9);
  followZoom(s.program.layout(), s.program.console().screen.rows(), ViewMode::StructureView);
  EXPECT_EQ(s.layout().zoomedMode(), ViewMode::StructureView);
  EXPECT_EQ(s.layout().panes[2].top, 1);
  EXPECT_EQ(s.layout().pane(ViewMode::ErrorsView).height, 22);
  followZoom(s.program.layout(), s.program.console().screen.rows(), ViewMode::Quit);
  EXPECT_EQ(s.layout().zoomedMode(), ViewMode::StructureView);
}

TEST(Zoom, ThroughTheRunningViews) {
  ProgramRun r;
  // Zoom the structure pane, then Tab to the (ASCII) dump.
  r.fake.keys("ALTF4 ALTF9 TAB F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.program.layout().zoomedMode(), ViewMode::AsciiDump);
  EXPECT_EQ(r.program.layout().panes[2].top, 17);
  // The title is empty, so only the brackets stand in the middle of the 58 columns, with 28 rule
  // characters on each side.
  EXPECT_EQ(r.fake.row(1).substr(11, 58), std::string(28, '\xCD') + "[]" + std::string(28, '\xCD'));
  EXPECT_EQ(r.fake.row(11), std::string(80, ' ')) << "only the zoomed pane is drawn";
}

}  // namespace
}  // namespace bwx
