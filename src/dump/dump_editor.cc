#include "dump/dump_editor.h"

#include "dump/dump_navigation.h"

namespace bwx {

namespace {

int hexValue(KeyCode k) {
  if (k >= '0' && k <= '9') return k - '0';
  if (k >= 'A' && k <= 'F') return k - 'A' + 10;
  if (k >= 'a' && k <= 'f') return k - 'a' + 10;
  return -1;
}

bool isCharacter(KeyCode k) { return k >= 0x20 && k <= 0xFF; }

}  // namespace

std::uint8_t DumpEditor::shownByte(DumpContext& c, FileOffset at) const {
  auto it = typed_.find(at);
  return it != typed_.end() ? it->second : *bytePointer(at, c.file.file);
}

// Stores value at the cursor and moves on; at the file's last byte the
// cursor stays, since editing never makes the file longer, and the byte is
// full: what is typed next has nowhere to go until the cursor moves.
void DumpEditor::put(DumpContext& c, std::uint8_t value) {
  typed_[c.file.cursor] = value;
  if (kind_ == DumpEditKind::HexDigits && digit_ == 0) {
    digit_ = 1;
    return;
  }
  if (c.file.cursor >= c.file.lastOffset()) {
    full_ = true;
    return;
  }
  FileOffset hit = 0;
  (void)navigateDump(c, key::RIGHT, hit);  // Right cannot fail below the last byte
  digit_ = 0;
}

void DumpEditor::inserted(DumpContext& c, FileOffset at) {
  std::map<FileOffset, std::uint8_t> moved;
  for (const auto& [offset, value] : typed_)
    moved.emplace(offset >= at ? offset + 1 : offset, value);
  typed_ = std::move(moved);
  full_ = false;
  // A byte put at the end: the next one goes behind it.
  if (at + 1 >= c.file.size()) appending_ = true;
  if (kind_ == DumpEditKind::HexDigits) {
    c.file.cursor = at;
    digit_ = 1;
    halfInserted_ = true;
    return;
  }
  // On the byte that was at the cursor, or, at the end, on the new one.
  c.file.cursor = appending_ ? at : at + 1;
  digit_ = 0;
}

void DumpEditor::amended(DumpContext& c) {
  halfInserted_ = false;
  digit_ = 0;
  if (c.file.cursor < c.file.lastOffset()) ++c.file.cursor;
}

DumpEditStep DumpEditor::move(DumpContext& c, KeyCode k) {
  const bool hex = kind_ == DumpEditKind::HexDigits;
  halfInserted_ = false;
  // Insert mode goes one place past the last byte, where typed bytes are
  // added to the file's end.
  if (inserting_ && k == key::RIGHT && c.file.size() > 0 && c.file.cursor >= c.file.lastOffset() &&
      (!hex || digit_ == 1 || appending_)) {
    appending_ = true;
    digit_ = 0;
    return DumpEditStep::Go;
  }
  if (appending_) {
    appending_ = false;
    // Left from past the end comes back onto the last byte.
    if (k == key::LEFT) {
      digit_ = 0;
      return DumpEditStep::Go;
    }
  }
  if (hex && k == key::RIGHT && digit_ == 0) {
    digit_ = 1;
    return DumpEditStep::Go;
  }
  if (hex && k == key::LEFT && digit_ == 1) {
    digit_ = 0;
    full_ = false;
    return DumpEditStep::Go;
  }
  const FileOffset before = c.file.cursor;
  FileOffset hit = 0;
  if (navigateDump(c, k, hit) == DumpKeyResult::Beep) return DumpEditStep::Beep;
  if (c.file.cursor != before) {
    digit_ = hex && k == key::LEFT ? 1 : 0;
    full_ = false;
  }
  return DumpEditStep::Go;
}

void DumpEditor::clickAt(DumpContext& c, FileOffset at, bool characters) {
  c.file.cursor = at;
  digit_ = 0;
  full_ = false;
  halfInserted_ = false;
  appending_ = false;
  if (switchable_) kind_ = characters ? DumpEditKind::Characters : DumpEditKind::HexDigits;
}

DumpEditStep DumpEditor::key(DumpContext& c, KeyCode k) {
  switch (k) {
    case key::F9:
    case key::ENTER: return DumpEditStep::Write;
    case key::ESCAPE: return DumpEditStep::Discard;
    case key::F10: return DumpEditStep::AskWrite;
    case key::TAB:
    case key::F3:
      if (!switchable_) return DumpEditStep::Beep;
      // The byte's other column; a half-typed byte keeps the digit typed.
      kind_ = kind_ == DumpEditKind::HexDigits ? DumpEditKind::Characters : DumpEditKind::HexDigits;
      digit_ = 0;
      halfInserted_ = false;
      return DumpEditStep::Go;
    case key::LEFT:
    case key::RIGHT:
    case key::UP:
    case key::DOWN:
    case key::HOME:
    case key::END:
    case key::PGUP:
    case key::PGDOWN: return move(c, k);
    case key::INS:
    case key::F2:
      inserting_ = !inserting_;
      halfInserted_ = false;
      appending_ = false;
      return DumpEditStep::Go;
    default: break;
  }
  // Insert mode puts bytes in front of the cursor's byte: there must be
  // one (a byte typed over the last one leaves it there).
  if ((c.file.size() == 0 && !inserting_) || (full_ && !inserting_)) return DumpEditStep::Beep;
  if (kind_ == DumpEditKind::Characters) {
    if (!isCharacter(k)) return DumpEditStep::Beep;
    if (inserting_) {
      insertValue_ = static_cast<std::uint8_t>(k);
      return DumpEditStep::Insert;
    }
    put(c, static_cast<std::uint8_t>(k));
    return DumpEditStep::Go;
  }
  const int v = hexValue(k);
  if (v < 0) return DumpEditStep::Beep;
  if (inserting_ && halfInserted_) {
    insertValue_ = static_cast<std::uint8_t>((shownByte(c, c.file.cursor) & 0xF0) | v);
    return DumpEditStep::Amend;
  }
  if (inserting_ && digit_ == 0) {
    insertValue_ = static_cast<std::uint8_t>(v << 4);
    return DumpEditStep::Insert;
  }
  const std::uint8_t old = shownByte(c, c.file.cursor);
  put(c, digit_ == 0 ? static_cast<std::uint8_t>((v << 4) | (old & 0x0F))
                     : static_cast<std::uint8_t>((old & 0xF0) | v));
  return DumpEditStep::Go;
}

}  // namespace bwx
