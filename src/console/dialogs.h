#pragma once
// Message boxes, yes/no questions, status boxes and the list box.

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/key_codes.h"
#include "base/list_item.h"
#include "base/messages.h"

namespace bwx {

class Console;
struct KeyBarSet;

// Whether an extended key answers a box: reduced like a character (F7's
// low byte gives 'A'), or refused with a beep while the box stays.
enum class ExtendedKeys { Reduce, Refuse };

// Shows text in a box, waits for one key and returns it reduced: the low
// byte with bits 0x20 and 0x80 cleared ("y" and "Y" both give 'Y').
std::uint16_t messageBox(Console& c, std::string_view text, std::string_view title,
                         std::string_view bottom, int rowOffset,
                         ExtendedKeys extended = ExtendedKeys::Reduce);
void showMessage(Console& c, MessageCode code);
// Shows the message (beep, box, any key), then exitProgram(-1).
// reason names the file and what the system said (see fileFailure).
[[noreturn]] void fatalError(Console& c, MessageCode code, const std::string& reason = {});
void showMessageWith(Console& c, MessageCode code, std::string_view text);
std::uint16_t askYesNo(Console& c, MessageCode code);
// Opens a notice that stays until closeStatus; code 0 shows "Processing...".
// The terminal is flushed at once so the notice is seen before long work.
void showStatus(Console& c, MessageCode code);
void closeStatus(Console& c);

enum class ListKeyMode { Ignore = 0, Index = 1, Key = 2 };

struct ListBoxArgs {
  const ListItem* items = nullptr;
  int count = 0;
  const KeyBarSet* barSet = nullptr;
  int visibleRows = 1;
  int innerWidth = 1;
  std::string_view title, bottom;
  ListKeyMode keyMode = ListKeyMode::Ignore;
  bool* keyPressed = nullptr;
  std::uint8_t windowColour = 0, textColour = 0, selectedColour = 0;
  // Where set, F1 and Alt-H show the list's help instead of acting as keys.
  std::function<void()> help;
  // Typed characters find an item (findListItem): the selection moves to
  // it and the box's bottom line shows what was typed; Backspace takes the
  // last character back.
  bool findByTyping = false;
};
// The item to select for a typed text, from item from on (round to the
// start): the first whose text starts with it, else the first that holds
// it, ignoring case; -1 when none does.
int findListItem(const ListItem* items, int count, int from, std::string_view text);
// Returns the chosen item's value, -1 for Esc, or per keyMode the function
// key's index or code. top and selection are the caller's list position.
int listBox(Console& c, const ListBoxArgs& args, std::int16_t& top, std::int16_t& selection);
std::int16_t moveListCursor(KeyCode key, std::int16_t& top, std::int16_t selection, int count,
                            int visibleRows);
int widestItem(const ListItem* items, int count);
void sortItems(ListItem* items, int count);

}  // namespace bwx
