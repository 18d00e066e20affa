#pragma once
// The structure index that a compilation builds: one StructDef per title
// line, and the array of them after a clean run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bwx {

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
// without faults. Not copyable: structArray points into structList.
struct CompiledDefs {
  CompiledDefs() = default;
  CompiledDefs(const CompiledDefs&) = delete;
  CompiledDefs& operator=(const CompiledDefs&) = delete;
  CompiledDefs(CompiledDefs&&) = default;
  CompiledDefs& operator=(CompiledDefs&&) = default;

  std::vector<StructDef> structList;
  std::vector<StructDef*> structArray;

  void clear();
};

// The structure whose title equals text, normalised, ignoring case; the
// newest of equal titles wins. Null when none has it.
StructDef* findStructByTitle(CompiledDefs& defs, std::string_view text);
const StructDef* findStructByTitle(const CompiledDefs& defs, std::string_view text);
// The structure an embedding line's text names: its title, or else a title
// that is the same behind one leading blank ("/ Header" for "Header").
StructDef* findEmbeddedStruct(CompiledDefs& defs, std::string_view text);

}  // namespace bwx
