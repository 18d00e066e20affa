#pragma once
// The compiled form of the definition text: one StructDef per title line,
// and for every line of the text the item it was read as. The layout and
// the structure view read these, never the text's lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"

namespace bwx {

struct StructDef;

// What a line of a structure's body makes of the layout.
enum class ItemKind : std::uint8_t {
  Blank,      // an empty line, a label alone, a comment; a title line
  Remark,     // a row of its own text
  Field,      // a row of elements
  Embed,      // another structure laid out in place
  Directive,  // moves the position: to an offset, forwards or back
};

// Where an item's count comes from.
enum class CountKind : std::uint8_t {
  Fixed,       // the number written on the line (a split field's parts)
  Label,       // the first element of a labelled field laid out before
  LengthByte,  // the byte in front of the text (SP with count 0)
  ToZero,      // up to and including the next 0 byte (SC with count 0)
};

// A count that names a label: the field line whose value is read, or the
// layout fault when the label leads to no field that can count.
struct LabelRef {
  std::uint16_t line = 0;
  MessageCode fault = 0;
};

// DefItem: one line of the text as the compiler read it.
struct DefItem {
  ItemKind kind = ItemKind::Blank;
  std::uint8_t type = 0;  // type number (row of the type table)
  CountKind countKind = CountKind::Fixed;
  std::uint32_t count = 0;  // Fixed: the count
  LabelRef ref;             // Label: the field that holds the count
  StructDef* embedded = nullptr;
  std::string label;      // the line's label, if any
  std::string countWord;  // the count as written (a split field's specification)
  std::string text;       // a field's caption, an embed's title, a remark's text
};

// StructDef: one structure title with the lines of its body.
struct StructDef {
  std::uint16_t bodyStart = 0;  // the line after the title line
  std::uint16_t lineCount = 0;  // body lines up to the next title or the end
  std::uint16_t busy = 0;       // nesting guard of the layout
  std::string title;            // normalised

  // A title beginning with "_" keeps the structure out of the menu.
  bool hidden() const { return !title.empty() && title.front() == '_'; }
};

// CompiledDefs: the results of the last compilation. structList holds
// every title in text order (searched from the newest, as titles are
// found); structArray points into it and exists only after a compilation
// without faults, as do complete items. Not copyable: structArray and the
// items point into structList.
struct CompiledDefs {
  CompiledDefs() = default;
  CompiledDefs(const CompiledDefs&) = delete;
  CompiledDefs& operator=(const CompiledDefs&) = delete;
  CompiledDefs(CompiledDefs&&) = default;
  CompiledDefs& operator=(CompiledDefs&&) = default;

  std::vector<StructDef> structList;
  std::vector<StructDef*> structArray;
  std::vector<DefItem> items;  // one per line of the text

  void clear();
  // The item of line; a blank one past the compiled lines.
  const DefItem& item(int line) const;
};

// The structure whose title equals text, normalised, ignoring case; the
// newest of equal titles wins. Null when none has it.
StructDef* findStructByTitle(CompiledDefs& defs, std::string_view text);
const StructDef* findStructByTitle(const CompiledDefs& defs, std::string_view text);
// The structure an embedding line's text names: its title, or else a title
// that is the same behind one leading blank ("/ Header" for "Header").
StructDef* findEmbeddedStruct(CompiledDefs& defs, std::string_view text);

}  // namespace bwx
