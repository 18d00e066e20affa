#pragma once
// A long walk over records of one structure: where the structure's rows
// lie at the same places relative to its start whatever its bytes hold,
// the first record's layout is kept and every further record that lies
// wholly inside the file takes the same rows, moved, instead of being laid
// out again line by line.

#include "fileio/file_window.h"
#include "structure/structure_layout.h"

namespace bwx {

struct CompiledDefs;
struct StructDef;

// True when def's rows and size follow from its definition alone: fixed
// counts, forward skips, embedded structures of the same kind and byte
// orders that read nothing. Conditions, choices, runs, links, checksums,
// computed positions and counts read from the file make a structure that
// must be laid out at each place.
[[nodiscard]] bool laysOutAlike(const CompiledDefs& defs, const StructDef& def);

class RepeatedLayout {
 public:
  // Keeps a layout of a structure that lays out alike, made without fault,
  // cut or end of file, as the shape of every further record.
  void keep(const StructureLayout& first);
  bool kept() const { return kept_; }
  // Gives s the kept rows moved to base, where the record lies wholly in
  // a file of fileSize bytes with room behind it; false when the record
  // has to be laid out at its place (s is then unchanged).
  [[nodiscard]] bool layAt(StructureLayout& s, FileOffset base, FileOffset fileSize) const;

 private:
  StructureLayout shape_{StructureLayout::Unallocated{}};
  bool kept_ = false;
};

}  // namespace bwx
