#pragma once
// The compiled form of the definition text: one StructDef per title line,
// and for every line of the text the item it was read as. The layout and
// the structure view read these, never the text's lines.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "definitions/def_expression.h"
#include "types/checksums.h"

namespace bwx {

struct StructDef;
struct DefText;

// What a line of a structure's body makes of the layout.
enum class ItemKind : std::uint8_t {
  Blank,      // an empty line, a label alone, a comment; a title line; a name
  Remark,     // a row of its own text
  Field,      // a row of elements
  Embed,      // another structure laid out in place
  Directive,  // moves the position: to an offset, forwards or back
  Choice,     // CHOOSE: one structure laid out, picked by a value
  Until,      // UNTIL: a structure repeated until a condition holds
  Link,       // LINK: a row naming a structure elsewhere in the file
  At,         // AT: the position becomes a file offset
  Align,      // ALIGN, ALIGNF: the position rounded up
  Order,      // ORDER: the byte order of the numbers that follow
  Checksum,   // CRC32, ADLER32, SUM16, SUM8: a field's range
  If,         // IF: the lines up to ELSE or ENDIF only when a condition holds
  Else,
  EndIf,
};

// Where an item's count comes from.
enum class CountKind : std::uint8_t {
  Fixed,       // the number written on the line (a split field's parts)
  Label,       // the first element of a labelled field laid out before
  LengthByte,  // the byte in front of the text (SP with count 0)
  ToZero,      // up to and including the next 0 byte (SC with count 0)
  Computed,    // an expression over labels and numbers
};

// A name for a value of a field (=), or for bits of it (&: every bit of
// the mask set).
struct ValueName {
  std::int64_t value = 0;
  bool bits = false;
  std::string name;
};

// One structure a CHOOSE line may pick: for a value (a number, or a text
// of textBytes characters), or the default.
struct ChoiceCase {
  std::int64_t value = 0;
  int textBytes = 0;
  bool isDefault = false;
  StructDef* target = nullptr;
  std::string title;
  int line = 0;  // the "=" line that names it
};

// How an UNTIL run ends: with the file, after a size, or after the record
// whose labelled field (of the repeated structure) has a value.
enum class UntilKind : std::uint8_t { FileEnd, Size, Value };

// Bytes a structure announces itself by, at an offset from its start.
// A hex digit written '?' matches any value: its bits are clear in mask
// (empty mask: every bit counts).
struct MagicBytes {
  std::uint64_t offset = 0;
  std::string bytes;
  std::string mask;
};

// DefItem: one line of the text as the compiler read it.
struct DefItem {
  ItemKind kind = ItemKind::Blank;
  std::uint8_t type = 0;  // type number (row of the type table)
  CountKind countKind = CountKind::Fixed;
  std::uint32_t count = 0;        // Fixed: the count
  LabelRef ref;                   // Label: the field that holds the count
  Expression expression;          // Computed: the count; the condition, position, order, selector
  StructDef* embedded = nullptr;  // Embed, Until, Link: the structure laid out
  std::vector<ValueName> names;   // Field: names of its values
  std::vector<ChoiceCase> cases;  // Choice
  // Link: how many records lie there (1 when not given).
  Expression linkCount;
  bool hasLinkCount = false;
  // Checksum: the kind, the field it is written in, the range's first and
  // last fields.
  ChecksumKind checksum = ChecksumKind::None;
  LabelRef sumField, sumFrom, sumTo;
  bool sumToField = false;  // the range ends where the field starts
  // Until: how the run ends; Value: the label in the repeated structure
  // (its line), the value and the text length of a 'text' value.
  UntilKind until = UntilKind::FileEnd;
  int untilLine = -1;
  std::int64_t untilValue = 0;
  int untilTextBytes = 0;
  // Align: the multiple, and whether it counts from the file's start.
  std::uint32_t alignment = 1;
  bool alignToFile = false;
  // If, Else: the line the layout goes on at when it skips.
  int jump = 0;
  std::string label;      // the line's label, if any
  std::string countWord;  // the count as written (a split field's specification)
  std::string text;       // a field's caption, an embed's title, a remark's text
};

// A label of a structure and the field line it leads to.
struct StructLabel {
  std::string name;
  LabelRef ref;
};

// StructDef: one structure title with the lines of its body.
struct StructDef {
  std::uint16_t bodyStart = 0;  // the line after the title line
  std::uint16_t lineCount = 0;  // body lines up to the next title or the end
  std::uint16_t busy = 0;       // nesting guard of the layout
  std::string title;            // normalised
  // For a structure of an included file: that file, and the menu's text
  // for it (the title with the file's name).
  std::string origin, menuText;
  std::vector<MagicBytes> magic;  // all must match
  // Its labels in line order, for the structures it lays out to read.
  std::vector<StructLabel> labels;

  // A title beginning with "_" keeps the structure out of the menu.
  bool hidden() const { return !title.empty() && title.front() == '_'; }
};

// A definition file that an include line took in, with its own lines and
// faults. Its lines are lines firstLine on of the compiled lines; a file
// with faults is not taken in (firstLine -1).
struct IncludedFile {
  std::string fileName;    // as found from the including file
  std::string includedBy;  // the file of the include line
  int includeLine = 0;     // that line, counted from 0
  int firstLine = -1;
  int lineCount = 0;
  std::shared_ptr<DefText> text;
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
  // Every file taken in, nested ones too, in the order they were read;
  // their lines follow the text's own in items.
  std::vector<IncludedFile> included;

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
