// The list box and the list-cursor rule (declared in dialogs.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "base/text_helpers.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "console/modal_loop.h"

namespace bwx {
namespace {

constexpr std::uint8_t kCutMark = 0x10;  // "►": the text goes on

// A position the caller kept from an earlier, longer list would make ENTER
// read past the items; bring it back inside the list and into view.
void clampPosition(std::int16_t& top, std::int16_t& selection, int count, int visible) {
  const int last = std::max(count - 1, 0);
  int sel = std::clamp<int>(selection, 0, last);
  int t = std::clamp<int>(top, 0, sel);
  // From top 0 and selection 9 with 20 items and 5 rows, top becomes 5 and the selection shows on
  // the last row. An empty list gives 0 for both.
  if (sel >= t + visible) t = sel - visible + 1;
  top = static_cast<std::int16_t>(t);
  selection = static_cast<std::int16_t>(sel);
}

void drawEntries(Console& c, const ListBoxArgs& a, int top, int selection) {
  Screen& s = c.screen;
  const int row0 = s.centreRow(a.visibleRows), col = s.centreCol(a.innerWidth);
  for (int r = 0; r < a.visibleRows; ++r) {
    const int i = top + r;
    if (i >= a.count) {
      s.fillCells(row0 + r, col, a.innerWidth, ' ', a.windowColour);
      continue;
    }
    const std::uint8_t attr = i == selection ? a.selectedColour : a.textColour;
    const char* text = a.items[i].text;
    s.putLine(row0 + r, col, text, a.innerWidth, ' ', attr);
    // The last cell gives way to the mark: a text of 20 characters in 16 columns shows 15 of them
    // and the mark.
    if (static_cast<int>(std::strlen(text)) > a.innerWidth)
      s.fillCells(row0 + r, col + a.innerWidth - 1, 1, kCutMark, attr);
  }
}

void openBox(Console& c, const ListBoxArgs& a, std::string_view bottom) {
  c.screen.openWindow(
      a.visibleRows, a.innerWidth,
      c.screen.buildBox(a.visibleRows, a.innerWidth, a.title, 'C', bottom, 'C', 0, nullptr, 'C'),
      a.windowColour, 0);
}

std::size_t findPosition(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return std::string_view::npos;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; i < part.size() && same; ++i)
      same = upperCase(static_cast<std::uint8_t>(text[at + i])) ==
             upperCase(static_cast<std::uint8_t>(part[i]));
    if (same) return at;
  }
  return std::string_view::npos;
}

// Control codes are left out so that Enter and Escape still reach the list's own handling while
// find by typing is on.
bool isFindCharacter(KeyCode k) { return !isExtendedKey(k) && k >= 0x20 && k != 0x7F; }

// A typed character or Backspace: the find text and the selection follow,
// and the box is opened again with the text on its bottom line. A
// character that finds nothing is refused with a beep.
void findKey(Console& c, const ListBoxArgs& a, std::string& found, KeyCode k, std::int16_t& top,
             std::int16_t& selection) {
  std::string text = found;
  if (k == key::BACKSPACE) {
    if (text.empty()) return;
    text.pop_back();
  } else {
    text.push_back(static_cast<char>(k & 0xFF));
  }
  // found changes only once the search succeeds, so a refused character leaves it as it was. The
  // search begins at the selection itself, so an item that still starts with the longer text stays
  // selected; when Backspace empties the text, the selection stays put.
  const int at = text.empty() ? selection : findListItem(a.items, a.count, selection, text);
  if (at < 0) {
    c.keyboard.beep();
    return;
  }
  found = text;
  selection = static_cast<std::int16_t>(at);
  clampPosition(top, selection, a.count, a.visibleRows);
  // The old box is closed before the new one opens, so one window stays open and the single
  // closeWindow at the end of listBox matches it.
  c.screen.closeWindow();
  openBox(c, a, found.empty() ? std::string(a.bottom) : " Find: " + found + " ");
}

// A left click on an entry selects it, and a second one on the selected
// entry (the second half of a double click) chooses it; the wheel moves the
// selection by three entries, with Shift by a page.
std::optional<ListOutcome> mouseStep(Console& c, const ListBoxArgs& a, const MouseReport& m,
                                     std::int16_t& top, std::int16_t& selection) {
  const int row0 = c.screen.centreRow(a.visibleRows), col0 = c.screen.centreCol(a.innerWidth);
  if (m.action == MouseAction::WheelUp || m.action == MouseAction::WheelDown) {
    const bool page = (m.modifiers & kMouseShift) != 0;
    const bool up = m.action == MouseAction::WheelUp;
    const KeyCode k = up ? (page ? key::PGUP : key::UP) : (page ? key::PGDOWN : key::DOWN);
    for (int i = 0; i < (page ? 1 : 3); ++i)
      selection = moveListCursor(k, top, selection, a.count, a.visibleRows);
    return std::nullopt;
  }
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return std::nullopt;
  if (m.row < row0 || m.row >= row0 + a.visibleRows || m.col < col0 || m.col >= col0 + a.innerWidth)
    return std::nullopt;
  const int i = top + (m.row - row0);
  if (i >= a.count) return std::nullopt;
  if (i == selection) return ListChosen{a.items[i].value};
  selection = static_cast<std::int16_t>(i);
  return std::nullopt;
}

}  // namespace

int findListItem(const ListItem* items, int count, int from, std::string_view text) {
  if (count <= 0) return -1;
  from = std::clamp(from, 0, count - 1);
  // The first round takes only texts that start with the typed one, the second also those that
  // hold it elsewhere: with "Data" and "Area", typing "a" on "Data" goes to "Area", although
  // "Data" holds an "a" too.
  for (bool anywhere : {false, true}) {
    for (int n = 0; n < count; ++n) {
      const int i = (from + n) % count;
      const std::size_t at = findPosition(items[i].text, text);
      if (at == 0 || (anywhere && at != std::string_view::npos)) return i;
    }
  }
  return -1;
}

ListOutcome listBox(Console& c, const ListBoxArgs& a, std::int16_t& top, std::int16_t& selection) {
  clampPosition(top, selection, a.count, a.visibleRows);
  openBox(c, a, a.bottom);
  std::string found;
  ModalInput input{a.barSet, true, false, TypeAhead::Discard, {}};
  auto draw = [&] { drawEntries(c, a, top, selection); };
  auto step = [&](const InputEvent& e) -> std::optional<ListOutcome> {
    if (e.isMouse()) return mouseStep(c, a, e.mouse, top, selection);
    if (!e.isKey()) return std::nullopt;
    const KeyCode k = e.key;
    if (a.findByTyping && (isFindCharacter(k) || k == key::BACKSPACE)) {
      findKey(c, a, found, k, top, selection);
      return std::nullopt;
    }
    if (a.help && (k == key::F1 || k == key::ALTH)) {
      a.help();
      return std::nullopt;
    }
    if (functionKeyIndex(k) >= 0) {
      if (a.keyMode == ListKeyMode::Key) return ListKey{k};
      return std::nullopt;
    }
    switch (k) {
      case key::HOME:
      case key::UP:
      case key::PGUP:
      case key::END:
      case key::DOWN:
      case key::PGDOWN:
        selection = moveListCursor(k, top, selection, a.count, a.visibleRows);
        break;
      case key::ENTER:
        if (a.count > 0) return ListChosen{a.items[selection].value};
        break;
      case key::ESCAPE: return ListCancelled{};
      default: break;
    }
    return std::nullopt;
  };
  const ListOutcome outcome = runModal(c, input, draw, step);
  c.screen.closeWindow();
  return outcome;
}

std::int16_t moveListCursor(KeyCode key, std::int16_t& top, std::int16_t selection, int count,
                            int visibleRows) {
  const int sel = selection, v = visibleRows;
  int t = top;
  // On an empty list End and PgDn would select -1, so the position is left alone; Home may still
  // reset it to 0.
  if (count <= 0 && key != key::HOME && key != key::UP) return selection;
  int result = sel;
  switch (key) {
    case key::HOME:
      t = 0;
      result = 0;
      break;
    case key::END:
      t = count - 1 >= v ? count - v : 0;
      result = count - 1;
      break;
    case key::UP:
      if (sel == 0) break;
      if (sel - 1 < t) --t;
      result = sel - 1;
      break;
    case key::DOWN:
      if (sel + 1 >= count) break;
      if (sel + 1 >= t + v) ++t;
      result = sel + 1;
      break;
    case key::PGDOWN:
      if (v >= count) {
        result = count - 1;
        break;
      }
      // With 20 items and 5 rows, top 3 goes to 8 and item 12, the last visible one, is selected;
      // from top 14 it stops at 15 and selects 19. PgUp selects the first visible row instead.
      t = std::min(t + v, count - v);
      result = t + v - 1;
      break;
    case key::PGUP:
      t = std::max(t - v, 0);
      result = t;
      break;
    default: break;
  }
  top = static_cast<std::int16_t>(t);
  return static_cast<std::int16_t>(result);
}

int widestItem(const ListItem* items, int count) {
  int widest = 0;
  for (int i = 0; i < count; ++i)
    widest = std::max(widest, static_cast<int>(std::strlen(items[i].text)));
  return widest;
}

// strcmp compares bytes, so "Zeta" comes before "alpha", unlike the find, which ignores case.
// Items with equal texts may change places.
void sortItems(ListItem* items, int count) {
  std::sort(items, items + count,
            [](const ListItem& a, const ListItem& b) { return std::strcmp(a.text, b.text) < 0; });
}

}  // namespace bwx
