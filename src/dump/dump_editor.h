#pragma once
// DumpEditor: typing over bytes in the dumps. It keeps the typed bytes
// apart from the file until they are written all at once, so that Esc can
// drop them; the dump shows them in the edit colour meanwhile.

#include <cstdint>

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
};

// How typed keys become bytes: two hex digits a byte, or one character.
enum class DumpEditKind { HexDigits, Characters };

class DumpEditor {
 public:
  explicit DumpEditor(DumpEditKind kind) : kind_(kind) {}

  // Carries out one key on the dump of c (its numbers from the last refresh).
  [[nodiscard]] DumpEditStep key(DumpContext& c, KeyCode k);

  // The typed bytes by offset, in offset order.
  const std::map<FileOffset, std::uint8_t>& typed() const { return typed_; }
  // The digit of the cursor's byte the next hex digit replaces: 0 the
  // high one, 1 the low one.
  int digit() const { return digit_; }

 private:
  std::uint8_t shownByte(DumpContext& c, FileOffset at) const;
  void put(DumpContext& c, std::uint8_t value);
  DumpEditStep move(DumpContext& c, KeyCode k);

  DumpEditKind kind_;
  std::map<FileOffset, std::uint8_t> typed_;
  int digit_ = 0;
  bool full_ = false;  // the last byte of the file has been typed in whole
};

}  // namespace bwx
