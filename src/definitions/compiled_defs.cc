/*
 * Empties the compiled form and looks things up in it, items by line and structures by title; the
 * pointers handed out lead into structList, so growing or clearing it invalidates them.
 */
#include "definitions/compiled_defs.h"

#include "definitions/def_lines.h"

namespace bwx {

void CompiledDefs::clear() {
  structArray.clear();
  structList.clear();
  items.clear();
  included.clear();
}

const DefItem& CompiledDefs::item(int line) const {
  static const DefItem blank;
  // A negative line is tested first, as the cast would turn it into a huge index.
  if (line < 0 || static_cast<std::size_t>(line) >= items.size()) return blank;
  return items[static_cast<std::size_t>(line)];
}

StructDef* findStructByTitle(CompiledDefs& defs, std::string_view text) {
  std::string title = normaliseTitle(text);
  for (auto it = defs.structList.rbegin(); it != defs.structList.rend(); ++it)
    if (sameIgnoringCase(it->title, title)) return &*it;
  return nullptr;
}

StructDef* findEmbeddedStruct(CompiledDefs& defs, std::string_view text) {
  // An exact title anywhere in the list beats a newer one that matches only behind its blank.
  if (StructDef* exact = findStructByTitle(defs, text)) return exact;
  // The words of an embedding line start at its first non-blank, so a
  // title that starts with a blank is matched without it.
  std::string title = normaliseTitle(text);
  for (auto it = defs.structList.rbegin(); it != defs.structList.rend(); ++it) {
    std::string_view t = it->title;
    if (!t.empty() && t.front() == ' ' && sameIgnoringCase(t.substr(1), title)) return &*it;
  }
  return nullptr;
}

const StructDef* findStructByTitle(const CompiledDefs& defs, std::string_view text) {
  // The cast holds only while the shared search leaves defs unmodified.
  return findStructByTitle(const_cast<CompiledDefs&>(defs), text);
}

}  // namespace bwx
