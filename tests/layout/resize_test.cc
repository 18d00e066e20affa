/*
 * Runs the whole program on a script of keys, size changes and callbacks, and checks what a new
 * screen size does to panes, zoom, notice and dialog. Callbacks copy the state at their place in
 * the script, because later steps overwrite it; the final state is checked after run returns.
 */
#include "layout/resize.h"

#include <gtest/gtest.h>

#include "../core/program_runner.h"
#include "core/program.h"

namespace bwx {
namespace {

using test::ProgramRun;

std::array<int, 3> heights(const Program& p) {
  return {p.layout().panes[0].height, p.layout().panes[1].height, p.layout().panes[2].height};
}

// ALTF7 first makes the split 8, 6, 6. Scaled to 50 rows that would give 19, 13, 13, so the
// expected 21, 11, 13 shows that scaling starts again from the configured split.
TEST(Resize, ReScalesThePanesAtTheNextRedraw) {
  ProgramRun r;
  std::array<int, 3> at50{}, at25{};
  std::string keyRow;
  r.fake.keys("ALTF7");  // the user's own split is dropped by a new row count
  r.fake.resize(50, 80);
  r.fake.keys("TAB");
  r.fake.call([&] {
    at50 = heights(r.program);
    keyRow = r.fake.row(49);
  });
  r.fake.resize(25, 100);
  r.fake.keys("TAB");
  r.fake.call([&] { at25 = heights(r.program); });
  r.fake.keys("F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(at50, (std::array<int, 3>{21, 11, 13}));
  EXPECT_EQ(r.program.layout().panes[2].top, 17);
  EXPECT_EQ(keyRow.substr(0, 8), " 1Help  ");
  EXPECT_EQ(at25, (std::array<int, 3>{9, 5, 6}));
  EXPECT_EQ(r.program.console().screen.columns(), 100);
  EXPECT_EQ(r.fake.row(0).substr(99), "\xB1");
}

// ALTF9 zooms the dump and TAB takes the zoom on to the definition pane, whose content is 40 - 3 =
// 37 lines. The dump's area then falls back to its share of the split for the new row count, not
// the old 9 lines.
TEST(Resize, KeepsAZoomedPaneZoomed) {
  ProgramRun r;
  r.fake.keys("ALTF9");
  r.fake.resize(40, 90);
  r.fake.keys("TAB F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.program.layout().zoomedMode(), ViewMode::DefFile);
  EXPECT_EQ(r.program.layout().panes[1].top, 1);
  EXPECT_EQ(r.program.layout().panes[1].height, 37);
  EXPECT_EQ(r.program.layout().panes[0].height, 16);  // 35 rows: 9,5,6 scaled by 1.75
}

TEST(Resize, WaitsWithANoticeWhileTooSmall) {
  ProgramRun r;
  std::string notice;
  r.fake.resize(20, 60);
  r.fake.keys("TAB");
  r.fake.call([&] { notice = r.fake.row(0); });
  r.fake.keys("DOWN");  // typed while too small: dropped
  r.fake.resize(25, 80);
  r.fake.call([&] {});
  r.fake.keys("F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(notice.substr(0, std::string(kTooSmallNotice).size()), kTooSmallNotice);
  EXPECT_EQ(r.program.modes().currentMode, ViewMode::Quit);
  EXPECT_EQ(heights(r.program), (std::array<int, 3>{9, 5, 6}));
  // The script has been used up, so the keys typed under the notice were taken and not left
  // waiting.
  EXPECT_TRUE(r.fake.scriptDone());
}

TEST(Resize, F10QuitsWhileTooSmall) {
  ProgramRun r;
  r.fake.resize(20, 60);
  r.fake.keys("TAB F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.lastLine(), std::string(r.program.console().messages.text(msg::Banner)));
  EXPECT_TRUE(r.fake.scriptDone());
}

// HOME alone would not bring the box back, so finding its "[F2:" text shows that the resize kept
// it.
TEST(Resize, KeepsAnOpenDialogOnTheClearedScreen) {
  ProgramRun r;
  std::string shown;
  r.fake.keys("F7");  // the search dialog
  r.fake.resize(25, 90);
  r.fake.keys("HOME");  // redraws the pattern lines only, not the box
  r.fake.call([&] { shown = r.fake.screenText(); });
  r.fake.keys("ESCAPE F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_NE(shown.find("[F2:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ASCII:"), std::string::npos);
}

}  // namespace
}  // namespace bwx
