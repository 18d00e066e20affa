#include "definitions/structure_menu.h"

#include <gtest/gtest.h>

#include "def_fixture.h"
#include "definitions/def_compiler.h"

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
    test::setText(dt_, test::crlfLines(lines));
    ASSERT_EQ(compileDefinitions(dt_), static_cast<int>(titles.size()));
  }
  DefText dt_;
};

TEST_F(MenuItemsTest, HiddenStructuresAndSorting) {
  compile({"Archive header", "_Scratch", "Entry", "_", " _Shown", "Zeta", "alpha"});
  MenuItems m = buildMenuItems(dt_.compiled, false, false);
  EXPECT_EQ(texts(m), (std::vector<std::string>{"Archive header", "Entry", " _Shown", "Zeta", "alpha"}));
  EXPECT_EQ(m.hidden, 2);
  EXPECT_EQ(m.items[1].value, 2);  // the index in structArray
  m = buildMenuItems(dt_.compiled, true, true);
  EXPECT_EQ(texts(m), (std::vector<std::string>{" _Shown", "Archive header", "Entry", "Zeta", "_", "_Scratch", "alpha"}));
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
  EXPECT_EQ(compileDefinitions(dt_), 2);  // unchanged: nothing rebuilt
  EXPECT_EQ(dt_.menu.menuSelection, 1);
  dt_.changed = true;
  EXPECT_EQ(compileDefinitions(dt_), 2);
  EXPECT_EQ(dt_.menu.menuSelection, 0);
  EXPECT_EQ(dt_.menu.menuTop, 0);
}

}  // namespace
}  // namespace bwx
