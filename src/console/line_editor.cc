#include "console/line_editor.h"

#include <algorithm>

#include "console/console.h"
#include "console/modal_loop.h"

namespace bwx {
namespace {

constexpr std::uint8_t kFieldFill = 0xB0;  // "░" behind the text

}  // namespace

LineEdit::LineEdit(std::string text, int width, std::string_view allowed)
    : text_(std::move(text)), width_(std::max(width, 1)), allowed_(allowed) {
  if (static_cast<int>(text_.size()) > width_) text_.resize(static_cast<std::size_t>(width_));
  cursor_ = static_cast<int>(text_.size());
}

int LineEdit::cursor() const { return std::min(cursor_, width_ - 1); }

LineEdit::Outcome LineEdit::apply(KeyCode k) {
  // With 14 characters in a width of 14 the cursor can stand at 14; brought back to 13, it makes
  // the next overtyped character replace the last one instead of adding a fifteenth.
  cursor_ = cursor();
  const int length = static_cast<int>(text_.size());
  const bool first = !keyHandled_;
  keyHandled_ = true;
  switch (k) {
    case key::ENTER: return Outcome::Accepted;
    case key::ESCAPE: return Outcome::Cancelled;
    case key::HOME: cursor_ = 0; break;
    case key::END: cursor_ = length; break;
    case key::LEFT:
      if (cursor_ > 0) --cursor_;
      break;
    case key::RIGHT:
      if (cursor_ < length) ++cursor_;
      break;
    case key::BACKSPACE:
      if (cursor_ > 0) text_.erase(static_cast<std::size_t>(--cursor_), 1);
      break;
    case key::DEL:
      if (cursor_ < length) text_.erase(static_cast<std::size_t>(cursor_), 1);
      break;
    case key::INS: insert_ = !insert_; break;
    case key::PGUP:
    case key::PGDOWN:
      text_.clear();
      cursor_ = 0;
      break;
    case key::CTRLEND:
    case key::ALTX:
      if (cursor_ < length) text_.resize(static_cast<std::size_t>(cursor_));
      break;
    // Without this case TAB would go to typeCharacter, which moves the cursor home on the first
    // key and may take the key as text.
    case key::TAB: break;
    default: typeCharacter(k, first); break;
  }
  return Outcome::Editing;
}

// The first key of an edit that is not an editing key starts the text
// afresh: a character typed first replaces the preset value, while a key
// that is ignored leaves it but still moves the cursor home.
void LineEdit::typeCharacter(KeyCode k, bool first) {
  if (first) cursor_ = 0;
  if (isExtendedKey(k)) return;
  const char ch = static_cast<char>(k);
  if (!allowed_.empty() && allowed_.find(ch) == std::string_view::npos) return;
  if (first) {
    text_.assign(1, ch);
    cursor_ = 1;
    return;
  }
  const auto at = static_cast<std::size_t>(cursor_);
  if (insert_) {
    if (static_cast<int>(text_.size()) >= width_) return;
    text_.insert(at, 1, ch);
  } else if (at < text_.size()) {
    text_[at] = ch;
  } else {
    text_.push_back(ch);
  }
  ++cursor_;
}

int editLine(Console& c, int row, int col, std::string& text, int width, std::string_view allowed,
             std::uint8_t editColour, std::uint8_t doneColour,
             const std::function<void(std::string_view)>& onEdit) {
  drawKeyBar(c, c.bars.blank.plain);
  LineEdit edit(std::move(text), width, allowed);
  ModalInput input{nullptr, false, true, TypeAhead::Keep, {}};
  auto draw = [&] {
    if (onEdit) onEdit(edit.text());
    c.screen.putLine(row, col, edit.text(), width, kFieldFill, editColour);
    c.screen.setCursor(row, col + edit.cursor());
    c.screen.setCursorShape(editCursorShape(edit.insertMode()));
  };
  const LineEdit::Outcome outcome =
      runModal(c, input, draw, [&](const InputEvent& e) -> std::optional<LineEdit::Outcome> {
        if (!e.isKey()) return std::nullopt;
        const LineEdit::Outcome o = edit.apply(e.key);
        return o == LineEdit::Outcome::Editing ? std::nullopt : std::optional(o);
      });
  c.screen.hideCursor();
  c.screen.setCursorShape(CursorShape::Underline);
  c.screen.putLine(row, col, edit.text(), width, kFieldFill, doneColour);
  text = edit.takeText();
  return outcome == LineEdit::Outcome::Accepted ? 1 : 0;
}

}  // namespace bwx
