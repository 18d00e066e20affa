/*
 * Edits a search pattern in place, shown as text on one row and as hex digits two rows below.
 * editPattern runs a modal loop that draws the settings, both fields, the mark and the cursor, and
 * hands keys to apply, which changes the edit state and the options in spec. Typed characters go
 * on to takeByte, which in hex mode runs a nested loop in readHexByte for the second digit.
 * Options change in spec at once, so cancelling does not undo them.
 */
#include "search/pattern_editor.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/number_text.h"
#include "base/text_helpers.h"
#include "console/console.h"
#include "console/key_bar.h"
#include "console/modal_loop.h"
#include "search/typed_value_prompt.h"

namespace bwx {

namespace {

// Cut by offset: Forward at 0 and Backward at 8, eight characters each, then Full at 16 and Block
// at 21, five each. The padding lets a shorter word wipe out a longer one.
constexpr std::string_view kWords = "Forward BackwardFull Block";
constexpr std::string_view kHexKeys = "abcdef0123456789ABCDEF";
constexpr std::uint8_t kShade = 0xB0;
constexpr int kHexCells = 3 * kMaxPattern;
constexpr std::uint8_t kFieldMark = 0x10;  // the arrow after the label of the field typed into

// The state of one edit between keys.
struct EditState {
  PatternField field;
  int pos = 0;
  bool insert = false;
  // While this is 0, a typed character replaces the whole pattern instead of adding to it.
  int keys = 0;
};

bool isHexKey(KeyCode k) {
  // The range test must come first: the cast keeps only the low byte, so a code such as 0x141
  // would otherwise pass as the letter A.
  return k < 0x100 && kHexKeys.find(static_cast<char>(k)) != kHexKeys.npos;
}

void showSettings(Console& c, const SearchSpec& spec, int row, int col) {
  const std::uint8_t attr = c.colours[Role::Dialog];
  std::string_view dir = kWords.substr(spec.backward ? 8 : 0, 8);
  std::string_view area = kWords.substr(spec.inBlock & 1 ? 21 : 16, 5);
  c.screen.putField(row, col - 3, dir.data(), 8, attr);
  c.screen.putField(row, col + 9, area.data(), 5, attr);
}

// The arrow between a label and its field names the field that takes the
// keys: the text or the hex one.
void markField(Console& c, const SearchSpec* spec, int row, int col) {
  const std::uint8_t attr = c.colours[Role::Dialog];
  const bool hex = spec != nullptr && spec->hexInput;
  c.screen.fillCells(row, col - 1, 1, spec != nullptr && !hex ? kFieldMark : ' ', attr);
  c.screen.fillCells(row + 2, col - 1, 1, hex ? kFieldMark : ' ', attr);
}

void placeCursor(Console& c, const SearchSpec& spec, const EditState& s, int row, int col) {
  // A byte takes three hex cells but one text cell: position 2 is col + 6 here and col + 2 in the
  // text row.
  if (spec.hexInput) c.screen.setCursor(row + 2, col + 3 * s.pos);
  else c.screen.setCursor(row, col + s.pos);
  c.screen.setCursorShape(editCursorShape(s.insert));
}

void removeAt(EditState& s, int at) {
  auto& b = s.field.bytes;
  // The move also reads the spare byte at index kMaxPattern, so the array needs kMaxPattern + 1
  // entries. The caller must keep at below the length.
  std::memmove(&b[at], &b[at + 1], static_cast<std::size_t>(kMaxPattern - at));
  b[kMaxPattern] = 0;
  --s.field.length;
}

void store(EditState& s, std::uint8_t byte) {
  auto& b = s.field.bytes;
  // Only an insert grows the length here; after an overwrite at the end, apply raises it to the
  // new position.
  if (s.insert) {
    std::memmove(&b[s.pos + 1], &b[s.pos], static_cast<std::size_t>(kMaxPattern - 1 - s.pos));
    s.field.length = static_cast<std::int16_t>(std::min(s.field.length + 1, kMaxPattern));
  }
  b[s.pos++] = byte;
}

// The high digit is shown at once; the low digit is read without a key bar.
// Returns the byte, or -1 when it was abandoned.
int readHexByte(Console& c, const EditState& s, int row, int col, KeyCode high) {
  const std::uint8_t attr = c.colours[Role::InputField];
  const int line = row + 2, cell = col + 3 * s.pos;
  if (s.insert && s.pos < s.field.length) {
    int moved = std::min(s.field.length - s.pos, kMaxPattern - 1 - s.pos) * 3;
    // Runs from right to left because source and target overlap; the other direction would copy
    // cells already overwritten. With 3 bytes and position 1, 6 cells move. Only the screen
    // changes, as the bytes wait for the second digit.
    for (int i = moved - 1; i >= 0; --i) {
      Cell from = c.screen.cell(line, cell + i);
      c.screen.fillCells(line, cell + 3 + i, 1, from.ch, attr);
    }
    c.screen.fillCells(line, cell + 1, 1, '.', attr);
  } else if (s.pos >= s.field.length) {
    c.screen.fillCells(line, cell + 1, 1, '.', attr);
    c.screen.fillCells(line, cell + 2, 1, ' ', attr);
  }
  c.screen.fillCells(line, cell, 1, static_cast<std::uint8_t>(high), attr);
  c.screen.setCursor(line, cell + 1);
  ModalInput input{nullptr, false, true, TypeAhead::Keep, {}};
  return runModal(c, input, drawNothing, [&](const InputEvent& e) -> std::optional<int> {
    if (!e.isKey()) return std::nullopt;
    const KeyCode k = e.key;
    if (isHexKey(k))
      return 16 * digitValue(static_cast<char>(high)) + digitValue(static_cast<char>(k));
    if (k == key::ESCAPE || k == key::TAB || k == key::UP || k == key::DOWN) {
      // Pushed back so that the edit loop receives it and cancels or changes field; Backspace and
      // Del below only drop the half-typed byte.
      c.keyboard.pushKey(k);
      return -1;
    }
    if (k == key::BACKSPACE || k == key::DEL) return -1;
    return std::nullopt;
  });
}

void takeByte(Console& c, const SearchSpec& spec, EditState& s, int row, int col, KeyCode k) {
  if (s.field.length >= kMaxPattern || isExtendedKey(k) || s.pos >= kMaxPattern) return;
  if (!spec.hexInput) {
    store(s, static_cast<std::uint8_t>(k));
    return;
  }
  if (!isHexKey(k)) {
    // Not a hex digit: said with a beep, not dropped unseen.
    c.keyboard.beep();
    return;
  }
  int byte = readHexByte(c, s, row, col, k);
  if (byte >= 0) store(s, static_cast<std::uint8_t>(byte));
}

enum class Step { Go, Accept, Cancel };

// One key of the edit; the first typed character replaces the old pattern.
Step apply(Console& c, SearchSpec& spec, EditState& s, int row, int col, KeyCode k) {
  std::int16_t& len = s.field.length;
  switch (k) {
    // An empty pattern is not accepted, since a result of 0 from editPattern means cancelled.
    case key::ENTER: return len > 0 ? Step::Accept : Step::Cancel;
    case key::ESCAPE: return Step::Cancel;
    // The complement swaps 0 and -1. A flag set to 1 would become -2 and still read as true, so
    // backward and hexInput must hold 0 or -1.
    case key::F2: spec.backward = static_cast<std::int16_t>(~spec.backward); break;
    case key::F4: spec.inBlock ^= 1; break;
    case key::F3:
      // A number typed with its type: its bytes become the hex pattern.
      if (auto bytes = askTypedValue(c)) {
        len = static_cast<std::int16_t>(std::min<std::size_t>(bytes->size(), kMaxPattern));
        std::copy_n(bytes->begin(), len, s.field.bytes.begin());
        s.pos = len;
        spec.hexInput = -1;
      }
      // Counted even when the prompt gave no value, so typing after it adds to the pattern.
      ++s.keys;
      return Step::Go;
    case key::TAB:
    case key::UP:
    case key::DOWN:
      spec.hexInput = static_cast<std::int16_t>(~spec.hexInput);
      return Step::Go;  // not counted: typing after it still replaces
    case key::HOME: s.pos = 0; break;
    case key::END: s.pos = len; break;
    case key::LEFT:
      if (s.pos > 0) --s.pos;
      break;
    case key::RIGHT:
      if (s.pos < len) ++s.pos;
      break;
    case key::INS: s.insert = !s.insert; break;
    case key::BACKSPACE:
      if (s.pos > 0) removeAt(s, --s.pos);
      break;
    case key::DEL:
      if (s.pos < len) removeAt(s, s.pos);
      break;
    case key::ALTX:
    case key::CTRLEND: len = static_cast<std::int16_t>(s.pos); break;
    case key::PGUP:
    case key::PGDOWN:
      len = 0;
      s.pos = 0;
      break;
    default:
      if (s.keys == 0) {
        len = 0;
        s.pos = 0;
      }
      takeByte(c, spec, s, row, col, k);
  }
  // Overwriting at the end moves the position past the length: with both at 3, one byte gives
  // position 4, and the length follows to 4.
  if (s.pos > len) len = static_cast<std::int16_t>(s.pos);
  ++s.keys;
  return Step::Go;
}

}  // namespace

int editPattern(Console& c, SearchSpec& spec, int row, int col, PatternField field,
                int frameDistance, const std::function<void()>& help) {
  EditState s{field};
  field.length = static_cast<std::int16_t>(std::clamp<int>(field.length, 0, kMaxPattern));
  s.pos = field.length;
  // Text typed quickly, even before the box was drawn, is text the user
  // meant: the field keeps every key.
  KeyBarSet bars = c.bars.searchDialog;
  // bars is a local copy, so this change for a caller without help does not reach the shared key
  // bar.
  if (!help) setKeyFlag(bars.plain, 1, 0);
  ModalInput input{&bars, true, true, TypeAhead::Keep, {}};
  auto draw = [&] {
    showSettings(c, spec, row - frameDistance, col);
    showPattern(c, spec, row, col, field.bytes.data(), field.length, Dimmed::No);
    markField(c, &spec, row, col);
    placeCursor(c, spec, s, row, col);
  };
  const Step step = runModal(c, input, draw, [&](const InputEvent& e) -> std::optional<Step> {
    if (!e.isKey()) return std::nullopt;
    // Caught before apply, so that reading the help is not counted and the first typed character
    // still replaces the old pattern.
    if (help && (e.key == key::F1 || e.key == key::ALTH)) {
      help();
      return std::nullopt;
    }
    const Step next = apply(c, spec, s, row, col, e.key);
    return next == Step::Go ? std::nullopt : std::optional<Step>(next);
  });
  // Takes the input colour off the field last typed into, whose row depends on hexInput; the null
  // spec then clears both marks.
  c.screen.setAttr(spec.hexInput ? row + 2 : row, col, kHexCells, c.colours[Role::Dialog]);
  markField(c, nullptr, row, col);
  c.screen.hideCursor();
  c.screen.setCursorShape(CursorShape::Underline);
  return step == Step::Accept ? field.length : 0;
}

void showPattern(Console& c, const SearchSpec& spec, int row, int col, const std::uint8_t* bytes,
                 int count, Dimmed dimmed) {
  // text and hex have room for kMaxPattern bytes, so a larger count would write past them.
  count = std::clamp(count, 0, kMaxPattern);
  const std::uint8_t dialog = c.colours[Role::Dialog];
  const std::uint8_t input = dimmed == Dimmed::Yes ? dialog : c.colours[Role::InputField];
  char text[kMaxPattern];
  char hex[kHexCells];
  for (int i = 0; i < count; ++i) {
    text[i] = static_cast<char>(bytes[i]);
    hex[3 * i] = kHexDigits[bytes[i] >> 4];
    hex[3 * i + 1] = kHexDigits[bytes[i] & 15];
    hex[3 * i + 2] = ' ';
  }
  // Both rows are padded to their full width, so a pattern that became shorter leaves no old
  // characters behind.
  c.screen.putPadded(row, col, text, count, kMaxPattern, kShade, spec.hexInput ? dialog : input);
  c.screen.putPadded(row + 2, col, hex, 3 * count, kHexCells, kShade,
                     spec.hexInput ? input : dialog);
}

}  // namespace bwx
