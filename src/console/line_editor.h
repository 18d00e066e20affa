#pragma once
// editLine, the one-line text editor, and promptNumber, the go-to dialog.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/key_codes.h"

namespace bwx {

class Console;

// The three allowed-character sets of the number prompts.
inline constexpr std::string_view kAllowedAll = "xX+-abcdef0123456789ABCDEF";
inline constexpr std::string_view kAllowedSigned = kAllowedAll.substr(2);
inline constexpr std::string_view kAllowedHex = kAllowedAll.substr(4);

// LineEdit: what one key does to the text, the cursor and the insert mode
// of a line being edited; editLine draws it between keys.
class LineEdit {
 public:
  enum class Outcome { Editing, Accepted, Cancelled };

  // allowed empty means every character.
  LineEdit(std::string text, int width, std::string_view allowed);
  Outcome apply(KeyCode k);

  const std::string& text() const { return text_; }
  std::string takeText() { return std::move(text_); }
  // Where the cursor stands on the field (never past its last cell).
  int cursor() const;
  bool insertMode() const { return insert_; }

 private:
  void typeCharacter(KeyCode k, bool first);

  std::string text_;
  int width_;
  std::string_view allowed_;
  int cursor_;
  bool insert_ = false;
  bool keyHandled_ = false;
};

// Edits text (at most width characters) at (row, col). allowed empty means
// every character. Returns 1 on ENTER, 0 on ESCAPE; text keeps the edit.
// onEdit, where given, is called with the text before every wait, so that
// a line beside the field can follow it.
int editLine(Console& c, int row, int col, std::string& text, int width, std::string_view allowed,
             std::uint8_t editColour, std::uint8_t doneColour,
             const std::function<void(std::string_view)>& onEdit = {});

struct NumberPrompt {
  // printf format with %14s for the value text and two conversions taking
  // unsigned long for min and max.
  const char* format = "";
  std::uint64_t initial = 0;
  int showRadix = 16;
  int parseRadix = 16;  // 0: C-style prefixes
  std::string_view allowed = kAllowedAll;
  std::uint64_t min = 0, max = 0xFFFFFFFF;
  int fieldOffset = 0;  // characters before %14s in the formatted prompt
  // Characters the value may take; a wider field has a wider %s in format.
  int fieldWidth = 14;
  // A file offset: a second line says, while it is typed, how the text is
  // read (offsetReading).
  bool showsReading = false;
};
// The accepted value, or nullopt when the prompt was cancelled.
[[nodiscard]] std::optional<std::uint64_t> promptNumber(Console& c, const NumberPrompt& p);

// The number in text as the prompt reads it: white space, a sign, digits in
// radix (0: a 0x prefix means 16, a leading 0 means 8, else 10), and
// nothing after them; an empty text is 0. nullopt when anything follows.
std::optional<std::int64_t> parsePromptNumber(std::string_view text, int radix);
// How an offset prompt reads text: its form (hex, decimal, a distance from
// the cursor) and the offset it comes to, or why it is no offset there.
std::string offsetReading(const NumberPrompt& p, std::string_view text);
// value written in radix with lower-case digits.
std::string formatInRadix(std::uint64_t value, int radix);

}  // namespace bwx
