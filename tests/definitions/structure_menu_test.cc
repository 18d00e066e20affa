#include "definitions/structure_menu.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/dialogs.h"
#include "def_fixture.h"
#include "definitions/def_compiler.h"
#include "definitions/def_text.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

std::vector<std::string> texts(const MenuItems& m) {
  std::vector<std::string> out;
  for (const ListItem& i : m.items) out.push_back(i.text);
  return out;
}

class MenuItemsTest : public ::testing::Test {
 protected:
  void compile(const std::vector<std::string>& titles) {
    std::vector<std::string> lines = {"BWX 3.10"};
    for (const auto& t : titles) {
      lines.push_back("/" + t);
      lines.push_back("U8 1");
    }
    test::setText(dt_, test::crlf(lines));
    ASSERT_EQ(compileDefinitions(dt_).structures(), static_cast<int>(titles.size()));
  }
  DefText dt_;
};

// The structures a file announces stand first, marked, in the order given
// (best match first), hidden ones too; the rest follow as always.
TEST_F(MenuItemsTest, AnnouncedStructuresFirstAndMarked) {
  compile({"Archive header", "_Scratch", "Entry", "Zeta", "alpha"});
  MenuItems m = buildMenuItems(dt_.compiled, false, true, {3, 1});
  EXPECT_EQ(texts(m),
            (std::vector<std::string>{"* Zeta", "* _Scratch", "Archive header", "Entry", "alpha"}));
  EXPECT_EQ(m.items[0].value, 3);
  EXPECT_EQ(m.items[1].value, 1);
  EXPECT_EQ(m.hidden, 0);
  m = buildMenuItems(dt_.compiled, false, false, {});
  EXPECT_EQ(texts(m), (std::vector<std::string>{"Archive header", "Entry", "Zeta", "alpha"}));
}

TEST_F(MenuItemsTest, HiddenStructuresAndSorting) {
  compile({"Archive header", "_Scratch", "Entry", "_", " _Shown", "Zeta", "alpha"});
  MenuItems m = buildMenuItems(dt_.compiled, false, false);
  EXPECT_EQ(texts(m),
            (std::vector<std::string>{"Archive header", "Entry", " _Shown", "Zeta", "alpha"}));
  EXPECT_EQ(m.hidden, 2);
  EXPECT_EQ(m.items[1].value, 2);  // the index in structArray
  m = buildMenuItems(dt_.compiled, true, true);
  EXPECT_EQ(texts(m), (std::vector<std::string>{" _Shown", "Archive header", "Entry", "Zeta", "_",
                                                "_Scratch", "alpha"}));
  EXPECT_EQ(m.hidden, 0);
  EXPECT_EQ(m.items[1].value, 0);
}

TEST(StructureMenu, TitleBottomAndSize) {
  EXPECT_EQ(menuTitle(3, 1), " Total:3 (hidden:1) ");
  EXPECT_EQ(menuTitle(3, 0), " Total:3 ");
  EXPECT_EQ(menuBottom(true), "(sorted by name)");
  EXPECT_EQ(menuBottom(false), "(unsorted)");
  std::string longTitle(200, 'x');
  std::vector<ListItem> two = {{"a", 0}, {"b", 1}};
  EXPECT_EQ(menuSize(two, 80, 25).width, 32);
  EXPECT_EQ(menuSize(two, 80, 25).height, 6);
  std::vector<ListItem> wide = {{longTitle.c_str(), 0}};
  EXPECT_EQ(menuSize(wide, 80, 25).width, 66);
  std::vector<ListItem> many(40, ListItem{"t", 0});
  EXPECT_EQ(menuSize(many, 132, 50).height, 40);
  EXPECT_EQ(menuSize(many, 80, 25).height, 15);
}

TEST_F(MenuItemsTest, CompilationPutsTheMenuBackAtTheTop) {
  compile({"A", "B"});
  dt_.menu.menuSelection = 1;
  dt_.menu.menuTop = 1;
  EXPECT_EQ(compileDefinitions(dt_).structures(), 2);  // unchanged: nothing rebuilt
  EXPECT_EQ(dt_.menu.menuSelection, 1);
  dt_.changed = true;
  EXPECT_EQ(compileDefinitions(dt_).structures(), 2);
  EXPECT_EQ(dt_.menu.menuSelection, 0);
  EXPECT_EQ(dt_.menu.menuTop, 0);
}

// The menu loop through the real list box on the fake platform, over the
// three structures of the worked example: Archive header, Entry, _Scratch.
class MenuLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console.screen.consoleStart());
    define({"/Archive header", "sig:  D 1 Signature", "n:    U16 1 Entries", "T8 35 Version",
            "len:  U8 1 Comment length", "C len Comment", "+ 2", "* n Entry",
            "R --- end of header ---", "/Entry", "SC 0 Name", "size: U32 1 Size", "TD 1 Changed",
            "/_Scratch", "U8 16 Bytes"});
  }
  // The text behind the signature line and a comment line, compiled.
  void define(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"BWX 3.10", "; archive layout"};
    all.insert(all.end(), lines.begin(), lines.end());
    test::setText(dt, test::crlf(all));
    dt.changed = true;
    count = compileDefinitions(dt).structures();
  }

  // What the open menu shows: its frame's title and bottom rows, its
  // entries and the selected one.
  struct Shown {
    bool hasTitle(const std::string& t) const {
      return top.find("\xCD" + t + "\xCD") != std::string::npos;
    }
    bool hasBottom(const std::string& b) const { return bottom.find(b) != std::string::npos; }
    std::string top, bottom;
    std::vector<std::string> entries;
    std::string selected;
  };
  Shown look() {
    Shown s;
    const int first = console.screen.centreRow(6), col = console.screen.centreCol(32);
    s.top = platform.row(first - 1);
    s.bottom = platform.row(first + 6);
    for (int r = first; r < first + 6; ++r) {
      std::string text = platform.row(r).substr(static_cast<std::size_t>(col), 32);
      text.erase(text.find_last_not_of(' ') + 1);
      if (text.empty()) continue;
      s.entries.push_back(text);
      if (platform.cell(r, col).attr == console.colours[Role::ListSelected]) s.selected = text;
    }
    return s;
  }
  // Looks at the menu each time it waits for one of the keys, then types it.
  void keysLooking(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      platform.call([this] { views.push_back(look()); });
      platform.keys(k);
    }
  }
  int run() { return showStructureMenu(dt, console, count); }

  FakePlatform platform{25, 80};
  Console console{platform};
  DefText dt;
  int count = 0;
  std::vector<Shown> views;
};

using Entries = std::vector<std::string>;

TEST_F(MenuLoopTest, HiddenStructuresSortingAndTheTitles) {
  ASSERT_EQ(count, 3);
  keysLooking({"F2", "F3", "F2", "F7", "ESCAPE"});
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(views.size(), 5u);
  // Two of three listed; one hidden.
  EXPECT_TRUE(views[0].hasTitle(" Total:3 (hidden:1) ")) << views[0].top;
  EXPECT_TRUE(views[0].hasBottom("(unsorted)")) << views[0].bottom;
  EXPECT_EQ(views[0].entries, (Entries{"Archive header", "Entry"}));
  // F2: all three, and the title no longer counts hidden ones.
  EXPECT_TRUE(views[1].hasTitle(" Total:3 ")) << views[1].top;
  EXPECT_EQ(views[1].entries, (Entries{"Archive header", "Entry", "_Scratch"}));
  // F3: sorted by name; F2 again hides _Scratch, still sorted.
  EXPECT_TRUE(views[2].hasBottom("(sorted by name)")) << views[2].bottom;
  EXPECT_EQ(views[2].entries, (Entries{"Archive header", "Entry", "_Scratch"}));
  EXPECT_TRUE(views[3].hasTitle(" Total:3 (hidden:1) ")) << views[3].top;
  EXPECT_TRUE(views[3].hasBottom("(sorted by name)")) << views[3].bottom;
  // F7: text order again.
  EXPECT_TRUE(views[4].hasBottom("(unsorted)")) << views[4].bottom;
  EXPECT_EQ(console.screen.windowCount(), 0);
}

TEST_F(MenuLoopTest, SortingReordersTheEntriesAndUnsortingRestoresThem) {
  define({"/Zeta", "U8 1", "/alpha", "U8 1", "/Mid", "U8 1"});
  ASSERT_EQ(count, 3);
  keysLooking({"F3", "F7", "ESCAPE"});
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].entries, (Entries{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(views[1].entries, (Entries{"Mid", "Zeta", "alpha"}));
  EXPECT_EQ(views[2].entries, (Entries{"Zeta", "alpha", "Mid"}));
  // Enter on a sorted list gives the structure's index, not the row's.
  platform.keys("F3 DOWN ENTER");
  EXPECT_EQ(run(), 0);  // Zeta, second when sorted, first in the text
}

TEST_F(MenuLoopTest, EnterPicksAndMovesTheEditorEscapeGivesMinusOne) {
  dt.currentLine = dt.topLine = 5;
  platform.keys("DOWN ESCAPE");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(dt.currentLine, 5);  // nothing chosen, the editor stays
  platform.keys("ENTER");
  EXPECT_EQ(run(), 1);            // the remembered selection: Entry
  EXPECT_EQ(dt.currentLine, 11);  // its title line
  EXPECT_EQ(dt.topLine, 11);
  platform.keys("F2 DOWN DOWN ENTER");
  EXPECT_EQ(run(), 2);  // _Scratch, listed once hidden ones are shown
  EXPECT_EQ(dt.currentLine, 15);
  EXPECT_TRUE(dt.menu.showHidden);  // kept for the next opening
}

TEST_F(MenuLoopTest, TheSelectionIsRememberedUntilAFunctionKeyOrARecompilation) {
  platform.keys("DOWN ENTER");
  ASSERT_EQ(run(), 1);
  keysLooking({"ENTER"});
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(views.back().selected, "Entry");
  // F5 changes nothing but the selection, which goes back to the first item.
  keysLooking({"F5", "ENTER"});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(views.back().selected, "Archive header");
  EXPECT_EQ(views.back().entries, (Entries{"Archive header", "Entry"}));
  EXPECT_TRUE(views.back().hasTitle(" Total:3 (hidden:1) "));
  // Chosen again, then the text is edited and compiled: back at the top.
  platform.keys("DOWN ENTER");
  ASSERT_EQ(run(), 1);
  ASSERT_EQ(replaceLine(dt, 16, "U8 8 Bytes"), 0);
  count = compileDefinitions(dt).structures();
  ASSERT_EQ(count, 3);
  keysLooking({"ENTER"});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(views.back().selected, "Archive header");
}

TEST(StructureMenu, FindByTypedTextStartsWithThenContains) {
  const std::vector<ListItem> items = {{"ELF64 file header", 0},
                                       {"PNG chunk", 1},
                                       {"elf section", 2},
                                       {"GIF header", 3},
                                       {"Zip entry", 4}};
  struct Case {
    int from;
    const char* text;
    int found;
  } const cases[] = {
      {0, "e", 0},   {1, "e", 2},      {3, "E", 0},      {0, "elf s", 2},
      {0, "png", 1}, {0, "header", 0}, {1, "HEADER", 3}, {0, "entry", 4},
      {2, "z", 4},   {0, "xyz", -1},   {0, "", 0},       {9, "zip", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findListItem(items.data(), static_cast<int>(items.size()), c.from, c.text), c.found)
        << c.from << " " << c.text;
  EXPECT_EQ(findListItem(nullptr, 0, 0, "a"), -1);
}

TEST_F(MenuLoopTest, TypingFindsATitleAndTheBottomLineShowsTheText) {
  define({"/Archive header", "U8 1", "/Entry", "U8 1", "/Extra entry", "U8 1", "/Trailer", "U8 1"});
  ASSERT_EQ(count, 4);
  const int bells = platform.bells();
  keysLooking({"t", "r", "q", "BACKSPACE", "BACKSPACE", "BACKSPACE", "x", "ENTER"});
  EXPECT_EQ(run(), 2);  // "x" is held by Extra entry only
  ASSERT_EQ(views.size(), 8u);
  EXPECT_EQ(views[1].selected, "Trailer");  // "t": the first title starting with it
  EXPECT_TRUE(views[1].hasBottom(" Find: t ")) << views[1].bottom;
  EXPECT_TRUE(views[2].hasBottom(" Find: tr ")) << views[2].bottom;
  EXPECT_TRUE(views[3].hasBottom(" Find: tr ")) << views[3].bottom;  // "trq" finds nothing
  EXPECT_EQ(platform.bells(), bells + 1);
  EXPECT_TRUE(views[4].hasBottom(" Find: t ")) << views[4].bottom;
  EXPECT_TRUE(views[5].hasBottom("(unsorted)")) << views[5].bottom;
  EXPECT_EQ(views[6].selected, "Trailer");  // Backspace leaves the selection
  EXPECT_EQ(views[7].selected, "Extra entry");
  EXPECT_EQ(console.screen.windowCount(), 0);
}

TEST_F(MenuLoopTest, NothingToListIsSaidInAMessageBox) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  const Case cases[] = {{{"; no structures"}, "Missing structure(s)"},
                        {{"/_Only", "U8 1", "/_Two", "U8 1"}, "Empty menu"}};
  for (const Case& c : cases) {
    define(c.lines);
    std::string screen;
    platform.call([&] { screen = platform.screenText(); });
    platform.keys("x");
    EXPECT_EQ(run(), -1) << c.message;
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    EXPECT_EQ(console.screen.windowCount(), 0);
  }
}

}  // namespace
}  // namespace bwx
