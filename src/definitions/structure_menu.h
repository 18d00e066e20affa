#pragma once
// The structure menu: a list box of the structures of the last clean
// compilation, with hidden structures and sorting at the user's choice.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/list_item.h"

namespace bwx {

class Console;
struct CompiledDefs;
struct DefText;

// MenuItems: the items of one opening; texts point into the titles, or
// into marked, which holds the marked titles of the structures that the
// file announces.
struct MenuItems {
  std::vector<ListItem> items;
  std::vector<std::string> marked;
  int hidden = 0;  // structures left out
};

// The mark before the title of a structure the file announces.
inline constexpr std::string_view kMatchMark = "* ";

// first: structures (indices in structArray) that stand first, marked, in
// that order; the others follow, sorted if asked.
MenuItems buildMenuItems(const CompiledDefs& defs, bool showHidden, bool sorted,
                         const std::vector<int>& first = {});
// " Total:n " or " Total:n (hidden:h) ".
std::string menuTitle(int total, int hidden);
std::string_view menuBottom(bool sorted);
// MenuSize: inner width and visible rows of the list box.
struct MenuSize {
  int width = 0, height = 0;
};
MenuSize menuSize(const std::vector<ListItem>& items, int screenCols, int screenRows);

// Runs the menu over structCount structures; the chosen index in
// structArray, or -1. A choice moves the editor to the structure's title line.
// help, where given, shows the menu's help on F1 and Alt-H.
int showStructureMenu(DefText& dt, Console& c, int structCount,
                      const std::function<void()>& help = {}, const std::vector<int>& first = {});

}  // namespace bwx
