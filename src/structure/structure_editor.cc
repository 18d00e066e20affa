#include "structure/structure_editor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "definitions/def_text.h"
#include "dump/dump_state.h"
#include "fileio/file_window.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "layout/view_switch.h"
#include "structure/structure_context.h"
#include "structure/structure_editor_state.h"
#include "structure/structure_layout.h"
#include "structure/structure_view.h"
#include "structure/structure_view_data.h"
#include "structure/structure_view_state.h"
#include "types/value_format.h"

namespace bwx {
namespace {

// The bytes an edit works on, copied from the file when it starts: the
// store rules keep the bits they do not change.
struct EditBytes {
  std::uint8_t bytes[kMaxElementSize + 6] = {};
};

bool isCharacterRow(const LayoutRow& row) { return (row.flags & typeflag::characterDisplay) != 0; }

// A text of UTF-16 code units: edited one character per unit.
bool isWideRow(const LayoutRow& row) { return isCharacterRow(row) && dataType(row.type).size == 2; }

// The bytes one element of the row covers: a LEB128 number all of its own.
std::uint32_t elementSize(const LayoutRow& row) {
  const DataType& t = dataType(row.type);
  return t.has(typeflag::variableLength) ? row.count : t.size;
}

void setEditorBars(StructureContext& p, const StructureEdit& e) {
  KeyBarSet& set = p.console.bars.structureEdit;
  setKeyLabel(set.plain, 9, "Save  ", 1);
  setKeyLabel(set.plain, 10, "Null  ", e.kind == EditKind::Characters ? 1 : 0);
}

// Screen column of the current element in its row's line.
int valueColumn(StructureContext& p) {
  return structureRowLine(p, p.structView.currentRow).valueColumn;
}

// A UTF-16 row: one character per code unit, as the view shows it (a unit
// beyond printable ASCII as "."); the units are kept to write back those
// left as they were.
bool prepareWide(StructureContext& p, const LayoutRow& row, StructureEdit& e) {
  const std::uint32_t bytes = row.count * 2;
  try {
    e.units.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    showMessageWith(p.console, msg::NoMemoryFor, "edit string");
    return false;
  }
  e.byteCount = bytes;
  const int avail = std::max(structureGeometry(p).avail(), 1);
  e.fieldWidth = static_cast<std::int16_t>(std::min<std::uint32_t>(row.count, avail));
  e.screenColumn =
      static_cast<std::int16_t>(valueColumn(p) - (row.currentElement - row.firstShown));
  readAt(p.viewedFile.file.notices(), p.viewedFile.file.handle(), e.units.data(), e.offset, bytes,
         msg::Reading);
  for (std::uint32_t k = 0; k < row.count; ++k) {
    char shown[kValueTextRoom] = {};
    (void)dataType(row.type).formatValue(shown, e.units.data() + 2 * k, {});
    e.text[k] = shown[0];
  }
  return true;
}

// A character row: the whole text, read from the file itself.
bool prepareCharacters(StructureContext& p, const LayoutRow& row, StructureEdit& e) {
  try {
    e.clearText(row.count);
  } catch (const std::bad_alloc&) {
    showMessageWith(p.console, msg::NoMemoryFor, "edit string");
    return false;
  }
  e.kind = EditKind::Characters;
  e.cursor = row.currentElement;
  e.firstShown = row.firstShown;
  e.offset = row.offset;
  e.byteCount = e.length = e.maxLength = row.count;
  if (isWideRow(row)) return prepareWide(p, row, e);
  const int avail = std::max(structureGeometry(p).avail(), 1);
  e.fieldWidth = static_cast<std::int16_t>(std::min<std::uint32_t>(row.count, avail));
  e.screenColumn =
      static_cast<std::int16_t>(valueColumn(p) - (row.currentElement - row.firstShown));
  readAt(p.viewedFile.file.notices(), p.viewedFile.file.handle(), e.text.data(), e.offset,
         e.byteCount, msg::Reading);
  return true;
}

// Any other row: the current element's value as its type shows it.
void prepareValue(StructureContext& p, const LayoutRow& row, StructureEdit& e, EditBytes& b) {
  const std::uint32_t size = elementSize(row);
  const bool split = (row.flags & typeflag::splitField) != 0;
  const bool leb = dataType(row.type).has(typeflag::variableLength);
  e.kind = EditKind::Value;
  e.clearText(StructureEdit::kTextArea);
  e.byteCount = size;
  e.offset = split || leb ? row.offset : row.offset + size * row.currentElement;
  e.screenColumn = static_cast<std::int16_t>(valueColumn(p));
  readElementBytes(p.viewedFile.file, e.offset, b.bytes, size);
  if (split) {
    const SplitText parts = splitTextOf(p.defText, p.viewedFile.file, row);
    e.specification = splitSpecification(p.defText, row);
    if (parts.bitByBit) {
      std::memcpy(e.text.data(), parts.text.data(), std::min<std::size_t>(parts.text.size(), 64));
      e.length = e.maxLength = row.count;
      e.cursor = row.currentElement;
      e.screenColumn = static_cast<std::int16_t>(e.screenColumn - row.currentElement);
    } else {
      const std::uint32_t from = parts.columns[row.currentElement];
      const std::uint32_t width = parts.columns[row.currentElement + 1] - from;
      std::string part = parts.text.substr(from, width);
      part.resize(std::strlen(part.c_str()));
      while (!part.empty() && part.back() == ' ') part.pop_back();
      std::memcpy(e.text.data(), part.data(), part.size());
      e.maxLength = width;
      e.length = static_cast<std::uint32_t>(part.size());
    }
  } else if (leb) {
    const std::string number = variableLengthText(p.viewedFile.file, row);
    std::memcpy(e.text.data(), number.data(), std::min<std::size_t>(number.size(), 32));
    e.maxLength = static_cast<std::uint32_t>(
        std::max<std::size_t>(typeWidth(row.type), longestValueName(p.defText, row)));
    e.length = e.textLength();
  } else {
    formatValue(e.text.data(), b.bytes, row);
    // Room for the longest name a value may be typed as.
    e.maxLength = static_cast<std::uint32_t>(
        std::max<std::size_t>(typeWidth(row.type), longestValueName(p.defText, row)));
    e.length = e.textLength();
  }
  e.fieldWidth = static_cast<std::int16_t>(e.maxLength);
}

void drawField(StructureContext& p, const StructureEdit& e) {
  Screen& s = p.console.screen;
  const Pane& pane = p.layout.panes[index(ViewMode::StructureView)];
  const EditFieldView v = editFieldView(e);
  s.putField(e.screenRow, e.screenColumn, v.cells.data(), static_cast<int>(v.cells.size()),
             pane.colour(PaneRole::Edit));
  if (!v.markers) return;
  const ScreenAttribute text = pane.colour(PaneRole::Text);
  if (e.screenColumn > 0) s.putField(e.screenRow, e.screenColumn - 1, &v.leftMarker, 1, text);
  s.putField(e.screenRow, s.columns() - 1, &v.rightMarker, 1, text);
}

// Where the dump pane and the title line follow the edit.
void followEdit(StructureContext& p, const LayoutRow& row, const StructureEdit& e) {
  const bool split = (row.flags & typeflag::splitField) != 0;
  const std::uint32_t element =
      e.kind == EditKind::Characters || split ? e.cursor : row.currentElement;
  auto local = static_cast<std::uint32_t>(row.offset - p.structure.base);
  if (!split) local += dataType(row.type).size * element;
  p.structView.localOffset = local;
  p.structView.titleElement = element;
  followCurrentElement(p);
  p.frame.redraw();
}

// Turns the text into bytes and commits them. Only here, when the bytes are
// known, is the file switched to read-write. A number the element cannot
// hold is refused, and nothing is written.
ChangeResult save(StructureContext& p, const LayoutRow& row, StructureEdit& e, EditBytes& b) {
  const std::uint8_t* source = reinterpret_cast<const std::uint8_t*>(e.text.data());
  const std::optional<std::int64_t> named =
      e.kind == EditKind::Value ? namedValue(p.defText, row, e.text.data()) : std::nullopt;
  const char first = e.text[0];
  const bool word =
      (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_';
  if (e.kind == EditKind::Value && !named && word && longestValueName(p.defText, row) > 0) {
    // A word that names no value is no number either.
    showMessage(p.console, msg::InvalidValue);
    return ChangeResult::ReadOnly;
  }
  if (named && dataType(row.type).has(typeflag::variableLength)) {
    // A LEB128 number typed as its name: stored as its digits would be.
    const std::string digits = std::to_string(*named);
    if (!storeValue(row, digits.c_str(), b.bytes, e.byteCount, 0, e.specification)) {
      showMessage(p.console, msg::OutOfRange);
      return ChangeResult::ReadOnly;
    }
    source = b.bytes;
  } else if (named) {
    // A value typed as its name: its number in the element's byte order.
    const DataType& t = dataType(row.type);
    writeLe(b.bytes, e.byteCount, static_cast<std::uint64_t>(*named));
    if (t.has(typeflag::bigEndian)) std::reverse(b.bytes, b.bytes + e.byteCount);
    source = b.bytes;
  } else if (e.kind == EditKind::Value) {
    if (!storeValue(row, e.text.data(), b.bytes, e.byteCount, row.currentElement,
                    e.specification)) {
      showMessage(p.console, msg::OutOfRange);
      return ChangeResult::ReadOnly;
    }
    source = b.bytes;
  } else if (!e.units.empty()) {
    // The characters changed become code units of their own value; the
    // others keep the units they stood for.
    const bool big = dataType(row.type).has(typeflag::bigEndian);
    for (std::uint32_t k = 0; k < row.count; ++k) {
      std::uint8_t* unit = e.units.data() + 2 * k;
      char shown[kValueTextRoom] = {};
      (void)dataType(row.type).formatValue(shown, unit, {});
      if (e.text[k] == shown[0]) continue;
      const auto c = static_cast<std::uint8_t>(e.text[k]);
      unit[big ? 1 : 0] = c;
      unit[big ? 0 : 1] = 0;
    }
    source = e.units.data();
  }
  JournalCommand undoEntry(p.viewedFile.file.journal(), "Structure edit");
  undoEntry.changes = 1;
  return changeFile(p.viewedName, p.viewedFile.file, source, e.offset, e.byteCount, msg::Writing,
                    WriteReach::InsideFile);
}

// A value's text up to its terminator; a character row's every byte.
bool sameText(const StructureEdit& e, const std::vector<char>& original) {
  if (e.kind == EditKind::Characters) {
    const std::uint32_t n = e.units.empty() ? e.byteCount : e.byteCount / 2;
    return std::equal(e.text.begin(), e.text.begin() + n, original.begin());
  }
  return std::strcmp(e.text.data(), original.data()) == 0;
}

EditStep editLoop(StructureContext& p, LayoutRow& row, StructureEdit& e, KeyCode firstKey) {
  const AcceptKeyFn accept = acceptKeyFor(p.defText, row);
  auto draw = [&] {
    drawField(p, e);
    followEdit(p, row, e);
    p.console.screen.setCursor(e.screenRow,
                               e.screenColumn + static_cast<int>(e.cursor - e.firstShown));
    setEditorBars(p, e);
  };
  auto take = [&](KeyCode key) -> std::optional<EditStep> {
    const EditStep step = editorKey(e, key, accept);
    switch (step) {
      case EditStep::ToggleDump: p.frame.switchView(ViewMode::StructureView, key); break;
      case EditStep::Help: p.help.show("[Structure edit]"); break;
      case EditStep::PushNul: p.console.keyboard.pushKey(kNulKey); break;
      case EditStep::Continue: break;
      default: return step;
    }
    return std::nullopt;
  };
  if (firstKey != 0) {
    draw();
    if (std::optional<EditStep> done = take(firstKey)) return *done;
  }
  // Digits typed in one burst all count: the field keeps type-ahead.
  ModalInput input = p.frame.input(&p.console.bars.structureEdit, true, TypeAhead::Keep);
  return runModal(p.console, input, draw, [&](const InputEvent& ev) -> std::optional<EditStep> {
    if (!ev.isKey()) return std::nullopt;
    return take(ev.key);
  });
}

}  // namespace

EditResult editStructureRow(StructureContext& p, LayoutRow& row, KeyCode firstKey) {
  if (!isEditable(row.type)) return EditResult::NotWritten;
  const std::uint32_t size = elementSize(row);
  const bool characters = isCharacterRow(row);
  // A row of no elements (a count read as 0) covers no bytes: whatever an
  // edit wrote would land on the field behind it.
  if (row.count == 0 && !(row.flags & typeflag::splitField)) return EditResult::NotWritten;
  // Only bytes the file holds are edited: writing past its end would
  // lengthen it with bytes nobody typed.
  const std::uint64_t elements = characters ? row.count : 1;
  const bool whole = characters || (row.flags & typeflag::splitField) ||
                     dataType(row.type).has(typeflag::variableLength);
  const std::uint64_t first = whole ? 0 : row.currentElement;
  const std::uint64_t start = row.offset + first * size;
  if (!fileTakesChange(p.viewedFile.file, static_cast<FileOffset>(start),
                       static_cast<std::uint32_t>(elements * size), WriteReach::InsideFile)) {
    if (p.viewedFile.file.notices()) p.viewedFile.file.notices()->message(msg::FoundEndOfFile);
    return currentFileLength(p.viewedFile.file) == p.viewedFile.size() ? EditResult::NotWritten
                                                                       : EditResult::FileChanged;
  }

  StructureEdit e;
  EditBytes bytes;
  if (characters) {
    if (!prepareCharacters(p, row, e)) return EditResult::NotWritten;
  } else {
    prepareValue(p, row, e, bytes);
  }
  e.flags = row.flags;
  const Pane& pane = p.layout.panes[index(ViewMode::StructureView)];
  e.screenRow =
      static_cast<std::int16_t>(pane.top + 1 + p.structView.currentRow - p.structView.topRow);

  // A text the user left as it was is not stored again: its round trip
  // through the type's rules need not give back the same bytes (a
  // signalling NaN, a NaN's payload, an unnormal of the 80-bit format).
  const std::vector<char> original = e.text;
  const EditStep step = editLoop(p, row, e, firstKey);
  const bool unchanged = step != EditStep::Cancel && sameText(e, original);
  const ChangeResult saved =
      step != EditStep::Cancel && !unchanged ? save(p, row, e, bytes) : ChangeResult::ReadOnly;
  if (characters) {
    row.firstShown = e.firstShown;
    row.currentElement = e.cursor;
  }
  p.console.screen.hideCursor();
  if (step == EditStep::Cancel) return EditResult::NotWritten;
  if (unchanged)
    return step == EditStep::SaveMoveOn ? EditResult::UnchangedMoveOn : EditResult::NotWritten;
  // A failed write has said so and, like a written one, is laid out again.
  if (saved == ChangeResult::ReadOnly || saved == ChangeResult::Cancelled)
    return EditResult::NotWritten;
  if (saved == ChangeResult::BeyondEnd) return EditResult::FileChanged;
  return step == EditStep::SaveMoveOn ? EditResult::WrittenMoveOn : EditResult::Written;
}

}  // namespace bwx
