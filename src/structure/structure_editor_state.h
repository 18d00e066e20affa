#pragma once
// The edit record of the structure editor and what one key does to it,
// apart from any screen or file: the modal loop around it is in
// structure_editor.cc.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/key_codes.h"
#include "fileio/file_window.h"

namespace bwx {

// A type's input rule: what one typed key does to the edit text; returns
// the new cursor (the shape of a DataType's acceptKey).
using AcceptKeyFn = std::function<std::uint32_t(
    char* text, std::uint32_t cursor, std::uint32_t length, std::uint32_t maxLength, KeyCode key,
    std::uint32_t keysSoFar, const char* specification)>;

// Whether the edit covers one element or the whole text of a character row.
enum class EditKind { Value, Characters };

// One edit of one value (or one character row's text).
struct StructureEdit {
  static constexpr std::size_t kTextArea = 4096;

  EditKind kind = EditKind::Value;
  std::vector<char> text;  // at least kTextArea bytes, NUL-padded
  std::uint32_t cursor = 0;
  std::uint32_t firstShown = 0;
  FileOffset offset = 0;
  std::uint32_t byteCount = 0;
  std::uint32_t length = 0;
  std::uint32_t maxLength = 0;
  std::int16_t fieldWidth = 0;
  std::int16_t screenRow = 0;
  std::int16_t screenColumn = 0;
  std::string specification;
  std::uint8_t flags = 0;
  std::uint32_t keysSoFar = 0;
  // A UTF-16 text: its code units as read, written back where the
  // character shown for one was left as it was.
  std::vector<std::uint8_t> units;

  // Sizes the text area for n characters (at least kTextArea) and clears it.
  void clearText(std::size_t n);
  std::uint32_t textLength() const;
};

// What the loop does after a key.
enum class EditStep {
  Continue,    // keep editing
  Save,        // write the value
  SaveMoveOn,  // write it, then the view moves to the next element
  Cancel,      // write nothing
  Help,        // show the editor's help section, then keep editing
  ToggleDump,  // flip the remembered dump kind, then keep editing
  PushNul,     // push the NUL key, which then reaches the input rule
};

// The key code F10 pushes back: character 0, not an extended key, so it
// reaches the input rule as an ordinary key and gives a 0 byte.
inline constexpr KeyCode kNulKey = 0x0E00;

// Applies one key to the edit (cursor movement, the input rule, the
// clamping after every key) and says what the loop does next.
EditStep editorKey(StructureEdit& e, KeyCode key, const AcceptKeyFn& accept);

// The field's text as shown: fieldWidth characters from firstShown, NULs as
// blanks; with the two markers when the field is narrower than the text.
struct EditFieldView {
  std::string cells;
  bool markers = false;
  char leftMarker = 0, rightMarker = 0;
  int cursorColumn = 0;  // relative to the field's first cell
};
EditFieldView editFieldView(const StructureEdit& e);

}  // namespace bwx
