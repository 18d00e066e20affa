/*
 * Drives the message, status and list boxes on a fake 25 x 80 screen and checks the answers, the
 * cells drawn and the cursor arithmetic of lists. The boxes that take input do not return until a
 * key or mouse report ends them, so each test queues its input and any look at the screen first
 * and then opens the box. Looks are run when the box waits for input, the only time its contents
 * can be seen, and a window count of 0 afterwards shows that it was closed.
 */
#include "console/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// Gives each test a new console with its screen started. The platform is declared before the
// console, which is constructed on it.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(console.screen.consoleStart()); }
  // Runs fn when the program next waits for a key.
  void whenWaiting(std::function<void()> fn) { platform.call(std::move(fn)); }
  // The columns the box frame occupies on a row, as first and last column.
  std::pair<int, int> frameSpan(int row) {
    // 0xC9 and 0xBB are the upper left and right corners of a double frame in code page 437, so
    // the row asked for must be the top edge of the frame.
    const std::string r = platform.row(row);
    return {static_cast<int>(r.find('\xC9')), static_cast<int>(r.rfind('\xBB'))};
  }

  FakePlatform platform{25, 80};
  Console console{platform};
};

TEST_F(DialogTest, MessageBoxReducesTheKey) {
  struct Case {
    const char* key;
    Reply answer;
  };
  // The reduction ignores case and also maps codes that are no letters: 0xF9 without its top bit
  // is 0x79, the letter y, and F7 counts as All. 0xE0 without that bit is 0x60, which is no answer
  // letter.
  for (Case c : {Case{"y", Reply::Yes}, Case{"Y", Reply::Yes}, Case{"a", Reply::All},
                 Case{"n", Reply::No}, Case{"ESCAPE", Reply::Other}, Case{"ENTER", Reply::Other},
                 Case{"0xE0", Reply::Other}, Case{"0xF9", Reply::Yes}, Case{"F7", Reply::All}}) {
    platform.keys(c.key);
    EXPECT_EQ(askYesNo(console, msg::SaveDefFile), c.answer) << c.key;
  }
  // The box itself gives the key as it came.
  platform.keys("F7");
  // The same F7 that askYesNo turns into All comes back unchanged, so the reduction belongs to
  // askYesNo alone.
  EXPECT_EQ(messageBox(console, "text", "", "", 0), key::F7);
  EXPECT_EQ(console.screen.windowCount(), 0);
  EXPECT_EQ(platform.bells(), 0);  // questions do not beep
}

TEST_F(DialogTest, MessageBoxWidthFollowsTheTextButIsAtLeastForty) {
  std::vector<std::pair<int, int>> spans;
  // The box is five rows high and its frame starts one row below its top.
  const int frameRow = console.screen.centreRow(5) + 1;
  for (int len : {10, 60}) {
    whenWaiting([&] { spans.push_back(frameSpan(frameRow)); });
    platform.keys("x");
    (void)messageBox(console, std::string(static_cast<std::size_t>(len), 'm'), "", "", 0);
  }
  // Inner width 40: 48 columns from 16; inner width 60: 68 columns from 6.
  EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{18, 61}, {8, 71}}));
}

TEST_F(DialogTest, ShowMessageBeepsOnceInTenSecondsButShowsEveryBox) {
  std::vector<std::string> shown;
  const int textRow = console.screen.centreRow(5) + 2;
  // Queues a look and a closing key for each of the two boxes before the first one opens.
  for (int i = 0; i < 2; ++i) {
    whenWaiting([&] { shown.push_back(platform.row(textRow)); });
    platform.keys("x");
  }
  showMessage(console, msg::ReadError);
  showMessageWith(console, msg::SectionNotFound, "[Dump]");
  // The second message follows the first directly, so it falls within the ten seconds and stays
  // silent, though its box is shown.
  EXPECT_EQ(platform.bells(), 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("Read error"), std::string::npos);
  EXPECT_NE(shown[1].find("Section not found: [Dump]"), std::string::npos);
  EXPECT_EQ(platform.row(textRow), std::string(80, ' '));  // closed again
}

TEST_F(DialogTest, StatusBoxStaysUntilClosedAndDefaultsToProcessing) {
  // Returns without waiting for a key, so none is scripted, and the window stays open until
  // closeStatus. Text number 0 selects the default wording.
  showStatus(console, 0);
  ASSERT_EQ(console.screen.windowCount(), 1);
  // The status box sits three rows higher than a centred message box; its text is again two rows
  // below its top.
  const int textRow = console.screen.centreRow(5) - 3 + 2;
  EXPECT_NE(platform.row(textRow).find("Processing..."), std::string::npos);
  EXPECT_EQ(platform.cell(textRow, 40).attr, 0x2E);
  closeStatus(console);
  EXPECT_EQ(console.screen.windowCount(), 0);
  EXPECT_EQ(platform.row(textRow), std::string(80, ' '));
}

// With 10 entries and 4 visible, top can be at most 6. PGDOWN moves top by a page and selects the
// last visible entry, so 0/0 gives 4/7 and then 6/9; PGUP selects the first visible one, so 6/9
// gives 2/2. DOWN scrolls only from the last visible row, as in 0/3 to 1/4. An empty list stays at
// 0/0 instead of reaching -1, and other keys move nothing.
TEST(MoveListCursor, Table) {
  struct Case {
    KeyCode key;
    int top, sel, count, visible, wantTop, wantSel;
  };
  const Case cases[] = {
      {key::END, 0, 0, 10, 4, 6, 9},    {key::PGUP, 6, 9, 10, 4, 2, 2},
      {key::HOME, 2, 2, 10, 4, 0, 0},   {key::END, 0, 0, 3, 4, 0, 2},
      {key::PGDOWN, 0, 1, 3, 4, 0, 2},  {key::PGDOWN, 0, 0, 10, 4, 4, 7},
      {key::PGDOWN, 4, 7, 10, 4, 6, 9}, {key::PGUP, 1, 2, 10, 4, 0, 0},
      {key::DOWN, 6, 9, 10, 4, 6, 9},   {key::DOWN, 0, 3, 10, 4, 1, 4},
      {key::DOWN, 0, 2, 10, 4, 0, 3},   {key::UP, 0, 0, 10, 4, 0, 0},
      {key::UP, 3, 3, 10, 4, 2, 2},     {key::UP, 2, 4, 10, 4, 2, 3},
      {key::END, 0, 0, 0, 4, 0, 0},     {key::DOWN, 0, 0, 0, 4, 0, 0},
      {key::PGDOWN, 0, 0, 0, 4, 0, 0},  {key::PGUP, 0, 0, 0, 4, 0, 0},
      {key::ENTER, 3, 5, 10, 4, 3, 5},
  };
  for (const Case& c : cases) {
    std::int16_t top = static_cast<std::int16_t>(c.top);
    const int sel =
        moveListCursor(c.key, top, static_cast<std::int16_t>(c.sel), c.count, c.visible);
    EXPECT_EQ(top, c.wantTop) << std::hex << c.key << std::dec << " from " << c.top << "/" << c.sel;
    EXPECT_EQ(sel, c.wantSel) << std::hex << c.key << std::dec << " from " << c.top << "/" << c.sel;
  }
}

class ListBoxTest : public DialogTest {
 protected:
  // Both top and sel are passed by reference and updated, which lets a test open the box again
  // where it was left.
  ListOutcome run(std::int16_t& top, std::int16_t& sel, ListKeyMode mode = ListKeyMode::Ignore) {
    ListBoxArgs a;
    a.items = items.data();
    a.count = static_cast<int>(items.size());
    a.visibleRows = 3;
    // Six cells are fewer than "a-long-name" needs, so that the cutting of long entries can be
    // seen.
    a.innerWidth = 6;
    a.title = "Pick";
    a.keyMode = mode;
    // The three colours differ so that a cell's attribute tells which of them was used.
    a.windowColour = 0x30;
    a.textColour = 0x31;
    a.selectedColour = 0x0F;
    return listBox(console, a, top, sel);
  }
  // The values differ from the positions, so an outcome shows that the value of an entry is
  // returned and not its index.
  std::vector<ListItem> items = {{"alpha", 10}, {"beta", 20}, {"a-long-name", 30}, {"delta", 40}};
};

TEST_F(ListBoxTest, EnterTakesTheSelectionAndThePositionIsKept) {
  std::int16_t top = 0, sel = 0;
  const int row0 = console.screen.centreRow(3), col = console.screen.centreCol(6);
  std::vector<std::string> rows;
  // Runs before the first DOWN is read, so it sees the list still at its top.
  whenWaiting([&] {
    for (int r = 0; r < 3; ++r) rows.push_back(platform.row(row0 + r).substr(col, 6));
  });
  platform.keys("DOWN DOWN DOWN ENTER");
  EXPECT_EQ(run(top, sel), ListOutcome{ListChosen{40}});
  // The third DOWN goes to entry 3, beyond the three visible rows, and scrolls the list by one.
  EXPECT_EQ(top, 1);
  EXPECT_EQ(sel, 3);
  // The long entry is cut and marked; entries are in the text colour.
  EXPECT_EQ(rows, (std::vector<std::string>{"alpha ", "beta  ", "a-lon\x10"}));
  EXPECT_EQ(console.screen.windowCount(), 0);

  platform.keys("UP ENTER");  // from where it was left
  EXPECT_EQ(run(top, sel), ListOutcome{ListChosen{30}});
}

TEST_F(ListBoxTest, SelectedEntryColourAndEscape) {
  std::int16_t top = 0, sel = 1;
  const int row0 = console.screen.centreRow(3), col = console.screen.centreCol(6);
  std::vector<std::uint8_t> attrs;
  whenWaiting([&] {
    for (int r = 0; r < 3; ++r) attrs.push_back(platform.cell(row0 + r, col).attr);
  });
  // The x matches no list key and leaves the box open; Escape then closes it.
  platform.keys("x ESCAPE");
  EXPECT_EQ(run(top, sel), ListOutcome{ListCancelled{}});
  EXPECT_EQ(attrs, (std::vector<std::uint8_t>{0x31, 0x0F, 0x31}));
}

TEST_F(ListBoxTest, FunctionKeysPerKeyMode) {
  std::int16_t top = 0, sel = 0;
  platform.keys("F3 ENTER");
  EXPECT_EQ(run(top, sel, ListKeyMode::Ignore), ListOutcome{ListChosen{10}});
  // No Enter is scripted here: in this mode the function key itself closes the box and is handed
  // to the caller, whereas in Ignore mode the box goes on waiting.
  platform.keys("F3");
  EXPECT_EQ(run(top, sel, ListKeyMode::Key), ListOutcome{ListKey{key::F3}});
  platform.keys("F10");
  EXPECT_EQ(run(top, sel, ListKeyMode::Key), ListOutcome{ListKey{key::F10}});
}

// Mouse reports against the box at rows 11..13 from column 37 (three
// entries of six cells on a 25 x 80 screen).
TEST_F(ListBoxTest, TheMouseSelectsChoosesScrollsAndLeaves) {
  const int row0 = console.screen.centreRow(3), col0 = console.screen.centreCol(6);
  auto press = [&](int row, int col, unsigned mods = 0) {
    return MouseReport{MouseAction::Press, MouseButton::Left, row, col, mods};
  };
  struct Case {
    const char* name;
    std::vector<MouseReport> reports;
    ListKeyMode mode;
    ListOutcome outcome;
  };
  // The wheel takes the selection from 0 to 3, which scrolls top to 1, so the third row now shows
  // entry 1 + 2 = 3, already selected, and one press chooses it. Key bar labels are 8 columns wide
  // on row 24: column 17 lies in the third (16 to 23) and column 79 is the last of the tenth.
  const Case cases[] = {
      {"a click selects, a second one chooses",
       {press(row0 + 1, col0), press(row0 + 1, col0 + 5)},
       ListKeyMode::Ignore,
       ListChosen{20}},
      {"a click on the selected entry chooses it",
       {press(row0, col0 + 2)},
       ListKeyMode::Ignore,
       ListChosen{10}},
      {"the wheel moves the selection by three",
       {MouseReport{MouseAction::WheelDown, MouseButton::None, row0, col0, 0},
        press(row0 + 2, col0)},
       ListKeyMode::Ignore,
       ListChosen{40}},
      {"outside the box is Esc", {press(2, 2)}, ListKeyMode::Ignore, ListCancelled{}},
      {"a key bar label is its key", {press(24, 2 * 8 + 1)}, ListKeyMode::Key, ListKey{key::F3}},
      {"the tenth label", {press(24, 9 * 8 + 7)}, ListKeyMode::Key, ListKey{key::F10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int16_t top = 0, sel = 0;
    for (const MouseReport& r : c.reports) platform.mouse(r);
    EXPECT_EQ(run(top, sel, c.mode), c.outcome);
    EXPECT_EQ(console.screen.windowCount(), 0);
  }
}

TEST_F(ListBoxTest, EmptyListIgnoresEnterAndAStalePositionIsBroughtBack) {
  std::int16_t top = 0, sel = 0;
  items.clear();
  // With no entries there is nothing for Enter to choose, so only Escape ends the box.
  platform.keys("ENTER DOWN ESCAPE");
  EXPECT_EQ(run(top, sel), ListOutcome{ListCancelled{}});

  items = {{"one", 1}, {"two", 2}};
  top = 7;
  sel = 9;  // left over from a longer list
  // Position 9 is brought back to the last of the two entries before Enter is handled, so the
  // value 2 is returned.
  platform.keys("ENTER");
  EXPECT_EQ(run(top, sel), ListOutcome{ListChosen{2}});
}

TEST(ListItems, WidestAndSortInByteOrder) {
  std::vector<ListItem> items = {{"beta", 1}, {"Alpha", 2}, {"alpha", 3}, {"[x]", 4}};
  EXPECT_EQ(widestItem(items.data(), 4), 5);
  EXPECT_EQ(widestItem(items.data(), 0), 0);
  // Byte order puts capitals before "[" (0x5B) and that before small letters (0x61 on), so "Alpha"
  // and "alpha" are not neighbours.
  sortItems(items.data(), 4);
  std::vector<std::string> order;
  for (const ListItem& i : items) order.push_back(i.text);
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "[x]", "alpha", "beta"}));
}

}  // namespace
}  // namespace bwx
