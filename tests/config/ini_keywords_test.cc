// The setting keywords the README documents reach the settings they name,
// through a whole start-up with the file beside the program.

#include <gtest/gtest.h>

#include "../core/program_runner.h"

namespace bwx {
namespace {

TEST(IniKeywords, TheDocumentedKeywordsTakeEffectAtStartUp) {
  test::ProgramRun run;
  run.dir.write("bwx.INI", test::crlf({"[BwxIni 3.94]", "BEEP = OFF", "STARTDUMPMODE = HEX",
                                       "HEXSHOWOFFSET = ON", "DEFFILETESTMODE = ON",
                                       "STRUCTUREOFFSETTYPE = OFFSETLOCAL",
                                       "MENUSHOWHIDDENSTRUCTURE = ON", "DUMPWIDTH = 16"}));
  ViewMode startMode = ViewMode::Quit;
  bool testMode = false, showHidden = false;
  run.fake.call([&] {
    startMode = run.program.modes.currentMode;
    testMode = run.program.defText.testMode;
    showHidden = run.program.defText.menu.showHidden;
  });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  // No error box was shown: the run went straight to the first view.
  EXPECT_EQ(startMode, ViewMode::HexDump);
  const Program& p = run.program;
  EXPECT_FALSE(p.console.keyboard.beepOn);
  EXPECT_NE(p.hexView.showOffsets, 0);
  EXPECT_TRUE(testMode);
  EXPECT_EQ(p.settings.structureOffsets, 2);
  EXPECT_TRUE(showHidden);
  EXPECT_EQ(p.dump.lineWidth, 16u);
}

}  // namespace
}  // namespace bwx
