#include "batch/repeated_layout.h"

#include "definitions/compiled_defs.h"
#include "types/type_table.h"

namespace bwx {
namespace {

// Embedded structures deeper than this are left to the layout, which also
// finds a structure that embeds itself.
constexpr int kDeepestEmbedding = 32;

bool alike(const CompiledDefs& defs, const StructDef& def, int depth) {
  if (depth > kDeepestEmbedding) return false;
  const int end = def.bodyStart + def.lineCount;
  for (int i = def.bodyStart; i < end; ++i) {
    const DefItem& item = defs.item(i);
    switch (item.kind) {
      case ItemKind::Blank:
      case ItemKind::Remark: break;
      case ItemKind::Field:
        if (item.countKind != CountKind::Fixed || dataType(item.type).has(typeflag::variableLength))
          return false;
        break;
      case ItemKind::Embed:
        if (item.countKind != CountKind::Fixed) return false;
        if (item.embedded != nullptr && !alike(defs, *item.embedded, depth + 1)) return false;
        break;
      // Only a forward skip keeps every position inside the record: a
      // step back or a jump to an offset may leave it.
      case ItemKind::Directive:
        if (item.countKind != CountKind::Fixed || !dataType(item.type).has(typeflag::skipForward))
          return false;
        break;
      case ItemKind::Order:
        if (item.expression.readsFile()) return false;
        break;
      case ItemKind::Choice:
      case ItemKind::Until:
      case ItemKind::Link:
      case ItemKind::At:
      case ItemKind::Align:
      case ItemKind::Checksum:
      case ItemKind::If:
      case ItemKind::Else:
      case ItemKind::EndIf: return false;
    }
  }
  return true;
}

}  // namespace

bool laysOutAlike(const CompiledDefs& defs, const StructDef& def) { return alike(defs, def, 0); }

void RepeatedLayout::keep(const StructureLayout& first) {
  if (first.layoutError != 0 || first.cut || !first.sizeKnown || first.end <= first.base) return;
  shape_.rows.assign(first.rows.begin(), first.rows.begin() + first.rowCount);
  shape_.base = first.base;
  shape_.end = first.end;
  shape_.rowCount = first.rowCount;
  shape_.layoutError = first.layoutError;
  shape_.variableSize = first.variableSize;
  shape_.cut = false;
  shape_.sizeKnown = true;
  shape_.title = first.title;
  shape_.fullTitle = first.fullTitle;
  shape_.textRevision = first.textRevision;
  kept_ = true;
}

bool RepeatedLayout::layAt(StructureLayout& s, FileOffset base, FileOffset fileSize) const {
  if (!kept_) return false;
  // The layout reads a line only while its position lies in the file: a
  // record that reaches the file's end may lose its last rows there.
  const FileOffset size = shape_.end - shape_.base;
  if (base >= fileSize || fileSize - base <= size) return false;
  const FileOffset moved = base - shape_.base;  // wraps for a record before the kept one
  for (int r = 0; r < shape_.rowCount; ++r) {
    LayoutRow& row = s.rows[static_cast<std::size_t>(r)];
    row = shape_.rows[static_cast<std::size_t>(r)];
    row.offset += moved;
    row.textScanned = 0;
    row.textRevision = 0;
    row.textEnds = false;
  }
  s.rowCount = shape_.rowCount;
  s.base = base;
  s.end = base + size;
  s.layoutError = 0;
  s.variableSize = shape_.variableSize;
  s.cut = false;
  s.sizeKnown = true;
  if (s.fullTitle != shape_.fullTitle) {
    s.title = shape_.title;
    s.fullTitle = shape_.fullTitle;
  }
  s.textRevision = shape_.textRevision;
  return true;
}

}  // namespace bwx
