#include "console/key_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/modal_loop.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// The key a modal loop's wait gives, the bar set shown meanwhile.
KeyCode waitKey(Console& c, const KeyBarSet* set, bool takesText = false) {
  ModalInput input{set, true, takesText, TypeAhead::Discard, {}};
  return nextModalEvent(c, input).key;
}

class KeyBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen must be up before the ruler is drawn, and the tests read the last row with the
    // ruler already there.
    ASSERT_TRUE(console.screen.consoleStart());
    drawKeyRuler(console);
  }
  std::string lastRow() { return platform.row(console.screen.lastRow()); }
  // The six-character label of key k (1..10) as shown.
  std::string shownLabel(int k) { return lastRow().substr(2 + 8 * (k - 1), 6); }

  FakePlatform platform{25, 80};
  Console console{platform};
};

TEST_F(KeyBarTest, RulerAndLabelsAtTheirColumns) {
  KeyBars& bars = console.bars;
  drawKeyBar(console, bars.asciiDump.plain);
  EXPECT_EQ(lastRow(),
            " 1Help   2PutBlk 3Edit   4LnLine 5Goto   6Top    7Search 8Inspct 9      10Quit  ");
  const int last = console.screen.lastRow();
  EXPECT_EQ(platform.cell(last, 10).attr, 0x37);  // key 2 is dimmed
  EXPECT_EQ(platform.cell(last, 26).attr, 0x30);
  EXPECT_EQ(platform.cell(last, 0).attr, 0x07);
}

// On a wider screen the ten keys share the whole row: each a tenth of it,
// its number in the first two cells, its label after them in the label
// colour over the rest of its share (in full words where they fit); the
// columns left over at the right keep the shade. A click anywhere in a
// key's share is that key.
TEST(KeyBarWidths, TheTenKeysSpreadOverTheRow) {
  for (int cols : {80, 132, 200, 300, 512, 1024}) {
    SCOPED_TRACE(cols);
    FakePlatform wide(30, cols);
    Console c(wide);
    ASSERT_TRUE(c.screen.consoleStart());
    ASSERT_EQ(c.screen.columns(), cols);
    drawKeyRuler(c);
    drawKeyBar(c, c.bars.hexDump.ctrl);
    const std::string row = wide.row(29);
    const int share = cols / 10;
    const std::string labels[] = {"OfsOff", "GetBlk", "Replac", "LnShft", "",
                                  "",       "NextSr", "",       "Copy",   ""};
    const std::string words[] = {"OffsetsOff", "GetBlock",   "Replace", "LineShift", "",
                                 "",           "NextSearch", "",        "Copy",      ""};
    for (int k = 1; k <= 10; ++k) {
      const int at = (k - 1) * share;
      EXPECT_EQ(keySlot(cols, k).start, at);
      EXPECT_EQ(row.substr(at, 2), k < 10 ? " " + std::to_string(k) : "10");
      const std::string& label =
          share - 2 >= static_cast<int>(words[k - 1].size()) ? words[k - 1] : labels[k - 1];
      const std::size_t cells = static_cast<std::size_t>(share - 2);
      EXPECT_EQ(row.substr(at + 2, cells), label + std::string(cells - label.size(), ' '));
      const std::uint8_t colour = k == 2 ? 0x37 : 0x30;  // key 2 is dimmed
      EXPECT_EQ(wide.cell(29, at + 2).attr, colour);
      EXPECT_EQ(wide.cell(29, at + share - 1).attr, colour)
          << "the label's share ends in its colour";
      EXPECT_EQ(wide.cell(29, at).attr, 0x07);
      EXPECT_EQ(keyAtColumn(cols, at), k);
      EXPECT_EQ(keyAtColumn(cols, at + share - 1), k);
    }
    EXPECT_EQ(row.substr(10 * share), std::string(cols - 10 * share, '\xB1'));
    EXPECT_EQ(keyAtColumn(cols, 10 * share), 0);
    EXPECT_EQ(keyAtColumn(cols, -1), 0);
  }
}

TEST_F(KeyBarTest, LabelSettersAndTheAltBarsOfAllViews) {
  KeyBars& bars = console.bars;
  setKeyLabel(bars.structure.ctrl, 1, "OfsGlo", 0);
  EXPECT_EQ(std::string(bars.structure.ctrl.labels.data(), 6), "OfsGlo");
  EXPECT_EQ(bars.structure.ctrl.flags[0], 0);
  // Labels are stored six characters each with no separator. Without the padding, the rest of the
  // old label would stay; the "Ge" after it already belongs to key 2.
  setKeyLabel(bars.structure.ctrl, 1, "No", 1);  // padded to six
  EXPECT_EQ(std::string(bars.structure.ctrl.labels.data(), 8), "No    Ge");

  setAltKey(bars, 9, "UnZoom", 1);
  setAltKeyFlag(bars, 5, 0);
  for (int mode = 0; mode < 5; ++mode) {
    const KeyBar& alt = bars.viewSet(mode)->alt;
    // Key 9 starts at 8 * 6 = 48, and flags are likewise indexed by key number minus one.
    EXPECT_EQ(std::string(alt.labels.data() + 48, 6), "UnZoom") << mode;
    EXPECT_EQ(alt.flags[4], 0) << mode;
  }
  EXPECT_EQ(bars.viewSet(10), nullptr);
  EXPECT_EQ(bars.blank.plain.flags[9], 0);
}

TEST_F(KeyBarTest, WaitKeyFollowsTheHeldModifierAndCtrlWins) {
  std::vector<std::string> seen;
  // Queues a sample of key 1's label at this point of the script. All five samples are taken
  // within the single waitKey call below, so they show the bar being redrawn during the wait.
  auto look = [&] { platform.call([&] { seen.push_back(shownLabel(1)); }); };
  look();
  platform.shift(kShiftCtrl);
  look();
  platform.shift(kShiftAlt);
  look();
  platform.shift(kShiftCtrl | kShiftAlt);
  look();
  platform.shift(0);
  look();
  platform.keys("F5");
  EXPECT_EQ(waitKey(console, &console.bars.asciiDump), key::F5);
  EXPECT_EQ(seen, (std::vector<std::string>{"Help  ", "OfsOn ", "Ascii ", "OfsOn ", "Help  "}));
}

// Shift held shows the Shift bar where the set has one (the dumps' and the
// definition editor's: search next); elsewhere the plain bar stays, so
// that typing capitals does not blank it. A click on its label is that key.
TEST_F(KeyBarTest, TheShiftBarShowsWhereItHasLabels) {
  std::vector<std::string> seen;
  auto look = [&] { platform.call([&] { seen.push_back(shownLabel(7) + shownLabel(1)); }); };
  platform.shift(kShiftShift);
  look();
  platform.shift(kShiftShift | kShiftCtrl);
  look();
  platform.shift(kShiftShift);
  platform.mouse(MouseReport{MouseAction::Press, MouseButton::Left, 24, 8 * 6 + 3, 0});
  EXPECT_EQ(waitKey(console, &console.bars.hexDump), key::SHIFTF7);
  platform.shift(kShiftShift);
  look();
  platform.keys("F5");
  EXPECT_EQ(waitKey(console, &console.bars.inspector), key::F5);
  EXPECT_EQ(seen, (std::vector<std::string>{"NextSr      ", "NextSrOfsOff", "SearchHelp  "}))
      << "Shift alone, Ctrl wins, no Shift bar in the inspector";
}

TEST_F(KeyBarTest, WaitKeyDropsTypeAheadKeepsPushedKeysAndIgnoresResizes) {
  platform.typeAhead("a b");
  platform.resize(30, 90);
  platform.keys("c d");
  // The pushed key comes back first although other input was queued earlier. The typed-ahead "a b"
  // is discarded and the resize is not returned as a key, so the next call gives 'c'.
  console.keyboard.pushKey(key::F3);
  EXPECT_EQ(waitKey(console, nullptr), key::F3);
  EXPECT_EQ(shownLabel(10), "      ");
  EXPECT_EQ(platform.cell(24, 74).attr, 0x37);  // the blank bar's keys are off
  EXPECT_EQ(waitKey(console, nullptr), 'c');
  // The new size waits on the screen for whoever lays it out.
  ASSERT_TRUE(console.screen.pendingSize());
  EXPECT_EQ(console.screen.pendingSize()->rows, 30);
  EXPECT_EQ(console.screen.pendingSize()->cols, 90);
  // The size in use stays at 25 rows until the pending one is applied.
  EXPECT_EQ(console.screen.rows(), 25);
}

TEST_F(KeyBarTest, PasteIsTypedWhereTextIsTakenAndDroppedWholeElsewhere) {
  // Where text is taken the paste outlives the type-ahead discard of each wait.
  platform.typeAhead("q");
  platform.paste("wor");
  platform.keys("x");
  std::string typed;
  // The third argument says that text is taken. The earlier "q" is dropped, but the pasted letters
  // survive across four separate waits.
  for (int i = 0; i < 4; ++i) typed += static_cast<char>(waitKey(console, nullptr, true));
  EXPECT_EQ(typed, "worx");

  // A view that takes no text drops it, also a paste that comes while it waits.
  platform.paste("+-*");
  platform.keys("F5");
  platform.paste("abc");
  platform.keys("y");
  EXPECT_EQ(waitKey(console, &console.bars.asciiDump), key::F5);
  EXPECT_EQ(waitKey(console, &console.bars.asciiDump), 'y');
}

}  // namespace
}  // namespace bwx
