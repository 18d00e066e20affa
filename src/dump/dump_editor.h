#pragma once
// DumpEditor: typing over bytes in the dumps. It keeps the typed bytes
// apart from the file until they are written all at once, so that Esc can
// drop them; the dump shows them in the edit colour meanwhile.

#include <cstdint>
#include <map>

#include "base/key_codes.h"
#include "dump/dump_engine.h"

namespace bwx {

// What the edit loop does after a key.
enum class DumpEditStep {
  Go,        // the key was taken; go on editing
  Write,     // F9 or Enter: write every typed byte
  Discard,   // Esc: drop them
  AskWrite,  // F10: ask whether to write them
  Beep,      // the key cannot be carried out here
  // Insert mode: insertValue() goes into the file in front of the
  // cursor's byte now (then inserted()), or, for the low hex digit of a
  // byte just inserted, replaces that byte (then amended()).
  Insert,
  Amend,
};

// How typed keys become bytes: two hex digits a byte, or one character.
enum class DumpEditKind { HexDigits, Characters };

class DumpEditor {
 public:
  // switchable: Tab (or F3) moves between the hex digits and the characters
  // beside them, the hex dump's two columns; elsewhere those keys beep.
  explicit DumpEditor(DumpEditKind kind, bool switchable = false)
      : kind_(kind), switchable_(switchable) {}

  // Carries out one key on the dump of c (its numbers from the last refresh).
  [[nodiscard]] DumpEditStep key(DumpContext& c, KeyCode k);
  // A click on the byte at: the cursor goes there, to its first digit, or
  // with characters (where the editor switches) to its character.
  void clickAt(DumpContext& c, FileOffset at, bool characters);

  // The typed bytes by offset, in offset order.
  const std::map<FileOffset, std::uint8_t>& typed() const { return typed_; }
  // The digit of the cursor's byte the next hex digit replaces: 0 the
  // high one, 1 the low one.
  int digit() const { return digit_; }
  // How the next key types: the column the cursor stands in.
  DumpEditKind kind() const { return kind_; }
  bool switchable() const { return switchable_; }

  // Ins (or F2) switches between typing over bytes and inserting them.
  bool inserting() const { return inserting_; }
  // Insert mode past the last byte (Right there, or an empty file): typed
  // bytes go at the file's end, the cursor on the last of them.
  bool appending(const DumpContext& c) const {
    return inserting_ && (appending_ || c.file.size() == 0);
  }
  // Where the Insert step's byte goes.
  FileOffset insertAt(const DumpContext& c) const {
    return appending(c) ? c.file.size() : c.file.cursor;
  }
  // The byte an Insert or Amend step puts into the file.
  std::uint8_t insertValue() const { return insertValue_; }
  // After the file took the Insert step's byte at `at` (the cursor): the
  // bytes typed over from there on moved one on with the file's, and the
  // cursor goes behind the new byte (in the hex dump, to its low digit).
  void inserted(DumpContext& c, FileOffset at);
  // After the file took the Amend step's byte: on to the next byte.
  void amended(DumpContext& c);

 private:
  std::uint8_t shownByte(DumpContext& c, FileOffset at) const;
  void put(DumpContext& c, std::uint8_t value);
  DumpEditStep move(DumpContext& c, KeyCode k);

  DumpEditKind kind_;
  bool switchable_ = false;
  std::map<FileOffset, std::uint8_t> typed_;
  int digit_ = 0;
  bool full_ = false;  // the last byte of the file has been typed in whole
  bool inserting_ = false;
  bool halfInserted_ = false;  // the cursor's byte was inserted by its high digit
  bool appending_ = false;     // Right went past the last byte in insert mode
  std::uint8_t insertValue_ = 0;
};

}  // namespace bwx
