#pragma once
// Message boxes, yes/no questions, status boxes and the list box.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <variant>

#include "base/key_codes.h"
#include "base/list_item.h"
#include "base/messages.h"

namespace bwx {

class Console;
struct KeyBarSet;

// Whether an extended key answers a box: reduced like a character (F7's
// low byte gives 'A'), or refused with a beep while the box stays.
enum class ExtendedKeys { Reduce, Refuse };

// Shows text in a box, waits for one key and returns it.
[[nodiscard]] KeyCode messageBox(Console& c, std::string_view text, std::string_view title,
                                 std::string_view bottom, int rowOffset,
                                 ExtendedKeys extended = ExtendedKeys::Reduce);
// What a key answers to a question: its low byte with bits 0x20 and 0x80
// cleared ("y" and "Y" both answer Yes, F7's low byte 'A' answers All).
enum class Reply { Yes, No, All, Other };
[[nodiscard]] Reply replyOf(KeyCode k);
// Shows several lines in one box (as many as the screen holds, the last
// saying how many more there are), waits for one key and returns it.
[[nodiscard]] KeyCode messageLinesBox(Console& c, std::span<const std::string_view> lines,
                                      int rowOffset);
void showMessage(Console& c, MessageCode code);
// showMessage for the report at the end of a long run: keys typed before
// the box is drawn (an Esc meant for the run, typed as it ended) are
// dropped, so that only a key pressed once the report is seen closes it.
void showReport(Console& c, MessageCode code);
// Shows the message (beep, box, any key), then exitProgram(-1).
// reason names the file and what the system said (see fileFailure).
[[noreturn]] void fatalError(Console& c, MessageCode code, const std::string& reason = {});
void showMessageWith(Console& c, MessageCode code, std::string_view text);
[[nodiscard]] Reply askYesNo(Console& c, MessageCode code);
// Opens a notice that stays until closeStatus; code 0 shows "Processing...".
// The terminal is flushed at once so the notice is seen before long work.
void showStatus(Console& c, MessageCode code);
// The same notice with a text of its own (a running count).
void showStatusText(Console& c, std::string_view text);
void closeStatus(Console& c);

// What a function key does in a list box: nothing, or it ends the box.
enum class ListKeyMode { Ignore, Key };

struct ListBoxArgs {
  const ListItem* items = nullptr;
  int count = 0;
  const KeyBarSet* barSet = nullptr;
  int visibleRows = 1;
  int innerWidth = 1;
  std::string_view title, bottom;
  ListKeyMode keyMode = ListKeyMode::Ignore;
  std::uint8_t windowColour = 0, textColour = 0, selectedColour = 0;
  // Where set, F1 and Alt-H show the list's help instead of acting as keys.
  std::function<void()> help;
  // Typed characters find an item (findListItem): the selection moves to
  // it and the box's bottom line shows what was typed; Backspace takes the
  // last character back.
  bool findByTyping = false;
};

// How a list box ended: an item chosen (its value), Esc, or a function key
// where keyMode asks for them.
struct ListChosen {
  int value;
  friend bool operator==(const ListChosen&, const ListChosen&) = default;
};
struct ListCancelled {
  friend bool operator==(const ListCancelled&, const ListCancelled&) = default;
};
struct ListKey {
  KeyCode key;
  friend bool operator==(const ListKey&, const ListKey&) = default;
};
using ListOutcome = std::variant<ListChosen, ListCancelled, ListKey>;

// The item to select for a typed text, from item from on (round to the
// start): the first whose text starts with it, else the first that holds
// it, ignoring case; -1 when none does.
int findListItem(const ListItem* items, int count, int from, std::string_view text);
// top and selection are the caller's list position, kept for the next box.
[[nodiscard]] ListOutcome listBox(Console& c, const ListBoxArgs& args, std::int16_t& top,
                                  std::int16_t& selection);
std::int16_t moveListCursor(KeyCode key, std::int16_t& top, std::int16_t selection, int count,
                            int visibleRows);
int widestItem(const ListItem* items, int count);
void sortItems(ListItem* items, int count);

}  // namespace bwx
