/*
 * Applies one key at a time to a StructureEdit and derives the visible field from it. editorKey
 * maps command keys to an EditStep for the modal loop and passes the rest to moveOrType, then
 * afterKey restores the cursor and scroll limits that editFieldView draws from.
 */
#include "structure/structure_editor_state.h"

#include <algorithm>
#include <cstring>

#include "structure/structure_view_row.h"

namespace bwx {

// The extra byte keeps a NUL behind a text that fills all n characters.
void StructureEdit::clearText(std::size_t n) { text.assign(std::max(n, kTextArea) + 1, '\0'); }

std::uint32_t StructureEdit::textLength() const {
  const auto end = std::find(text.begin(), text.end(), '\0');
  return static_cast<std::uint32_t>(end - text.begin());
}

namespace {

// The clamping that follows every key.
void afterKey(StructureEdit& e) {
  // END on a full text of 8 puts the cursor at 8, and this brings it back to 7, the last cell. The
  // test for 0 keeps the subtraction from wrapping.
  if (e.maxLength > 0 && e.cursor >= e.maxLength) e.cursor = e.maxLength - 1;
  if (e.kind == EditKind::Characters) {
    const std::uint32_t width = static_cast<std::uint32_t>(std::max<int>(e.fieldWidth, 1));
    e.firstShown = std::min(e.firstShown, e.cursor);
    // Scrolls just far enough: with width 10 and the cursor at 25, firstShown becomes 16 and the
    // cursor sits in the last cell.
    if (e.cursor >= e.firstShown + width) e.firstShown = e.cursor - width + 1;
  } else {
    // Only a value's text ends at its first NUL; in a character row a NUL is content, so its
    // length stays fixed.
    e.length = e.textLength();
  }
  // Counts movement and command keys too, so the input rule sees 0 only when its key is the edit's
  // first.
  ++e.keysSoFar;
}

EditStep moveOrType(StructureEdit& e, KeyCode key, const AcceptKeyFn& accept) {
  switch (key) {
    case key::HOME: e.cursor = 0; break;
    case key::END: e.cursor = e.length; break;
    case key::LEFT:
      if (e.cursor > 0) --e.cursor;
      break;
    case key::RIGHT:
      if (e.cursor < e.length) ++e.cursor;
      break;
    case key::TAB: break;
    default:
      if (isExtendedKey(key) || !accept) break;
      e.cursor = accept(e.text.data(), e.cursor, e.length, e.maxLength, key, e.keysSoFar,
                        e.specification.c_str());
      break;
  }
  return EditStep::Continue;
}

}  // namespace

EditStep editorKey(StructureEdit& e, KeyCode key, const AcceptKeyFn& accept) {
  EditStep step = EditStep::Continue;
  switch (key) {
    case key::ALTH:
    case key::F1: step = EditStep::Help; break;
    case key::F9: step = EditStep::Save; break;
    case key::ENTER:
      step = e.kind == EditKind::Characters ? EditStep::Save : EditStep::SaveMoveOn;
      break;
    case key::F10: step = EditStep::PushNul; break;
    case key::ESCAPE: step = EditStep::Cancel; break;
    case key::CTRLBACKSPACE: step = EditStep::ToggleDump; break;
    default: step = moveOrType(e, key, accept); break;
  }
  afterKey(e);
  return step;
}

EditFieldView editFieldView(const StructureEdit& e) {
  EditFieldView v;
  const std::size_t width = static_cast<std::size_t>(std::max<int>(e.fieldWidth, 0));
  v.cells.assign(width, ' ');
  for (std::size_t k = 0; k < width && e.firstShown + k < e.text.size(); ++k) {
    const char c = e.text[e.firstShown + k];
    v.cells[k] = c == '\0' ? ' ' : c;
  }
  // With width 10 and maxLength 25, firstShown 15 gives the left marker and the right edge, since
  // 15 + 10 reaches the end.
  if (static_cast<std::uint32_t>(e.fieldWidth) < e.maxLength) {
    v.markers = true;
    v.leftMarker = e.firstShown > 0 ? kLeftMarker : kEdgeMarker;
    v.rightMarker = e.firstShown + width < e.maxLength ? kRightMarker : kEdgeMarker;
  }
  v.cursorColumn = static_cast<int>(e.cursor) - static_cast<int>(e.firstShown);
  return v;
}

}  // namespace bwx
