/*
 * Builds and runs the list box from which the user picks a compiled structure. showStructureMenu
 * works in rounds: it builds the items, sizes and titles the box and opens it; a function key
 * changes the settings in dt.menu and starts another round, while a choice or a cancel ends the
 * menu. Each item carries its index in structArray, so filtering and sorting leave the result
 * valid. The item texts are pointers into the compiled definitions or into MenuItems itself, so
 * both must outlive the box.
 */
#include "definitions/structure_menu.h"

#include <algorithm>
#include <new>
#include <variant>

#include "console/console.h"
#include "console/dialogs.h"
#include "definitions/def_text.h"

namespace bwx {

namespace {

// The labels of F2, F3 and F7 must agree with what applyMenuKey does on those keys.
void setMenuKeys(KeyBarSet& set) {
  setKeyLabel(set.plain, 1, "Help  ", 1);
  setKeyLabel(set.plain, 2, "Hidden", 1);
  setKeyLabel(set.plain, 3, "Name  ", 1);
  setKeyLabel(set.plain, 7, "Unsort", 1);
  for (int k = 1; k <= 10; ++k) {
    setKeyFlag(set.plain, k, 1);
    setKeyFlag(set.ctrl, k, 1);
    setKeyFlag(set.alt, k, 1);
  }
}

// A function key in the menu: back to the top, and F2, F3, F7 change the view.
void applyMenuKey(StructureMenuState& menu, KeyCode key) {
  // The rebuilt list may differ in order and length, so the old position could fall on another
  // structure or past the end.
  menu.menuTop = menu.menuSelection = 0;
  if (key == key::F2) menu.showHidden = !menu.showHidden;
  if (key == key::F3) menu.menuSorted = true;
  if (key == key::F7) menu.menuSorted = false;
}

}  // namespace

MenuItems buildMenuItems(const CompiledDefs& defs, bool showHidden, bool sorted,
                         const std::vector<int>& first) {
  MenuItems m;
  const auto& array = defs.structArray;
  auto isFirst = [&](int k) { return std::find(first.begin(), first.end(), k) != first.end(); };
  // Reserving room for the whole of first keeps push_back from reallocating, which would move the
  // strings and leave the c_str pointers in items dangling.
  m.marked.reserve(first.size());  // the items point into it
  for (int k : first) {
    if (k < 0 || static_cast<std::size_t>(k) >= array.size()) continue;
    m.marked.push_back(std::string(kMatchMark) + array[static_cast<std::size_t>(k)]->title);
    m.items.push_back({m.marked.back().c_str(), static_cast<std::int16_t>(k)});
  }
  const std::size_t rest = m.items.size();
  for (std::size_t k = 0; k < array.size(); ++k) {
    const StructDef& s = *array[k];
    // Already listed above with its mark, even if it is a hidden one, so it is neither repeated
    // nor counted as left out.
    if (isFirst(static_cast<int>(k))) continue;
    if (!showHidden && s.hidden()) {
      ++m.hidden;
      continue;
    }
    const std::string& shown = s.menuText.empty() ? s.title : s.menuText;
    m.items.push_back({shown.c_str(), static_cast<std::int16_t>(k)});
  }
  // Only the part after the marked titles is sorted: with 2 marked among 7 items, the last 5.
  if (sorted && m.items.size() > rest)
    sortItems(m.items.data() + rest, static_cast<int>(m.items.size() - rest));
  return m;
}

std::string menuTitle(int total, int hidden) {
  std::string t = " Total:" + std::to_string(total);
  if (hidden > 0) t += " (hidden:" + std::to_string(hidden) + ")";
  return t + " ";
}

std::string_view menuBottom(bool sorted) { return sorted ? "(sorted by name)" : "(unsorted)"; }

MenuSize menuSize(const std::vector<ListItem>& items, int screenCols, int screenRows) {
  int count = static_cast<int>(items.size());
  // A screen of 80 by 25 limits the box to 66 by 15. The lower bounds win on a small screen: 40
  // columns would leave 26, and the width is still 32.
  int width = std::max(std::min(widestItem(items.data(), count), screenCols - 14), 32);
  int height = std::max(std::min(count, screenRows - 10), 6);
  return {width, height};
}

int showStructureMenu(DefText& dt, Console& c, int structCount, const std::function<void()>& help,
                      const std::vector<int>& first) {
  if (structCount <= 0) {
    showMessage(c, msg::MissingStructures);
    return -1;
  }
  StructureMenuState& menu = dt.menu;
  setMenuKeys(c.bars.structureMenu);
  for (;;) {
    MenuItems m;
    try {
      m = buildMenuItems(dt.compiled, menu.showHidden, menu.menuSorted, first);
    } catch (const std::bad_alloc&) {
      showMessageWith(c, msg::NoMemoryFor, "menu");
      return -1;
    }
    // Reached, for one, when every structure is hidden, none is marked and showHidden is off.
    if (m.items.empty()) {
      showMessage(c, msg::EmptyMenu);
      return -1;
    }
    std::string title = menuTitle(structCount, m.hidden);
    MenuSize size = menuSize(m.items, c.screen.columns(), c.screen.rows());
    ListBoxArgs args;
    args.items = m.items.data();
    args.count = static_cast<int>(m.items.size());
    args.barSet = &c.bars.structureMenu;
    args.visibleRows = size.height;
    args.innerWidth = size.width;
    args.title = title;
    args.bottom = menuBottom(menu.menuSorted);
    args.keyMode = ListKeyMode::Key;
    args.windowColour = c.colours[Role::ListWindow];
    args.textColour = c.colours[Role::ListText];
    args.selectedColour = c.colours[Role::ListSelected];
    args.help = help;
    args.findByTyping = true;
    const ListOutcome outcome = listBox(c, args, menu.menuTop, menu.menuSelection);
    if (const ListKey* pressed = std::get_if<ListKey>(&outcome)) {
      applyMenuKey(menu, pressed->key);
      continue;
    }
    const ListChosen* chosen = std::get_if<ListChosen>(&outcome);
    const int result = chosen ? chosen->value : -1;
    if (result >= 0 && result < static_cast<int>(dt.compiled.structArray.size())) {
      // A structure of an included file has no title line in the editor.
      const int titleLine = dt.compiled.structArray[result]->bodyStart - 1;
      if (titleLine < dt.lineCount)
        dt.currentLine = dt.topLine = static_cast<std::int16_t>(titleLine);
      return result;
    }
    return -1;
  }
}

}  // namespace bwx
