#include "structure/structure_view_data.h"

#include <algorithm>
#include <cstring>

#include "definitions/def_text.h"
#include "structure/structure_layout.h"
#include "types/type_table.h"
#include "types/value_format.h"

namespace bwx {

bool insideFile(FileOffset offset, std::uint64_t count, std::uint32_t size, FileOffset fileSize) {
  return static_cast<std::uint64_t>(offset) + count * size <= fileSize;
}

bool readElementBytes(FileWindow& w, FileOffset offset, std::uint8_t* out, std::uint32_t size) {
  std::memset(out, 0, size);
  if (size == 0 || !insideFile(offset, 1, size, w.size())) return false;
  const FileOffset last = offset + size - 1;
  bytePointer(offset, w);
  // The window serves its end position without loading it: a value that
  // runs up to or past the end is loaded whole by asking beyond it.
  if (last >= w.windowEnd()) bytePointer(last + 1, w);
  if (offset < w.windowStart() || last >= w.windowEnd()) return false;
  std::memcpy(out, bytePointer(offset, w), size);
  return true;
}

const std::string& rowCaption(const DefText& dt, const LayoutRow& row) {
  return dt.compiled.item(row.line).text;
}

const std::string& remarkText(const DefText& dt, const LayoutRow& row) {
  return dt.compiled.item(row.line).text;
}

const std::string& splitSpecification(const DefText& dt, const LayoutRow& row) {
  return dt.compiled.item(row.line).countWord;
}

SplitText splitTextOf(const DefText& dt, FileWindow& file, const LayoutRow& row) {
  const int size = dataType(row.type).size;
  std::uint8_t bytes[kMaxElementSize + 6] = {};
  readElementBytes(file, row.offset, bytes, static_cast<std::uint32_t>(size));
  return formatSplitOf(row.type, bytes, splitSpecification(dt, row));
}

bool isEditable(int type) { return dataType(type).acceptKey != nullptr; }

void formatValue(char* dest, const std::uint8_t* bytes, const LayoutRow& row) {
  dest[0] = '\0';
  if (FormatValueOp format = dataType(row.type).formatValue) format(dest, bytes, {});
}

bool storeValue(const LayoutRow& row, const char* text, std::uint8_t* bytes, std::uint32_t size,
                std::uint32_t part, std::string_view spec) {
  StoreValueOp store = dataType(row.type).storeValue;
  return store == nullptr || store(text, bytes, size, part, spec);
}

AcceptKeyFn acceptKeyFor(const LayoutRow& row) {
  AcceptKeyOp accept = dataType(row.type).acceptKey;
  if (!accept) return {};
  return accept;
}

ElementSource::ElementSource(FileWindow& file, LayoutRow& row)
    : file_(file), row_(row), size_(dataType(row.type).size), limit_(row.count) {
  if (row.textRevision == file.revision() + 1) {
    scanned_ = row.textScanned;
    zeroFound_ = row.textEnds;
  }
  if ((row.flags & typeflag::lengthPrefixed) && row.offset > 0) {
    std::uint8_t length = 0;
    readElementBytes(file_, row.offset - 1, &length, 1);
    limit_ = std::min<std::uint32_t>(limit_, length);
  }
}

bool ElementSource::belowLimit(std::uint32_t i) {
  if (i >= limit_) return false;
  if (!(row_.flags & typeflag::zeroTerminated)) return true;
  // Element i is part of the text when no 0 byte comes at or before it.
  FileWindow& w = file_;
  while (!zeroFound_ && scanned_ <= i) {
    const FileOffset at = row_.offset + scanned_;
    if (!insideFile(at, 1, 1, w.size())) return false;
    const std::uint8_t* b = bytePointer(at, w);
    const auto inWindow =
        static_cast<std::uint32_t>(std::min<FileOffset>(w.windowEnd() - at, i + 1 - scanned_));
    if (inWindow == 0) return false;
    const void* zero = std::memchr(b, 0, inWindow);
    if (zero) {
      zeroFound_ = true;
      scanned_ += static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - b);
    } else {
      scanned_ += inWindow;
    }
    row_.textScanned = scanned_;
    row_.textEnds = zeroFound_;
    row_.textRevision = w.revision() + 1;
  }
  return !zeroFound_ || i < scanned_;
}

bool ElementSource::format(std::uint32_t i, char* dest) {
  if (!belowLimit(i)) return false;
  const std::uint64_t at = static_cast<std::uint64_t>(row_.offset) + std::uint64_t{i} * size_;
  if (at > kMaxFileSize) return false;
  std::uint8_t bytes[kMaxElementSize + 6] = {};
  if (!readElementBytes(file_, static_cast<FileOffset>(at), bytes, size_)) return false;
  formatValue(dest, bytes, row_);
  return true;
}

namespace {

// Elements of a row that lie in the file at all: past the end there is
// nothing to show, whatever the row's count says.
std::uint32_t elementsInFile(const LayoutRow& row, FileOffset fileSize) {
  const std::uint32_t size = std::max<std::uint32_t>(dataType(row.type).size, 1);
  if (row.offset >= fileSize) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(row.count, (fileSize - row.offset) / size));
}

}  // namespace

RowLine layoutRowLine(const RowGeometry& screen, const RowSource& src, LayoutRow& row,
                      RowWidth width) {
  const bool whole = width == RowWidth::Whole;
  RowGeometry g = screen;
  if (row.flags & typeflag::remarkRow) {
    const std::string text = remarkText(src.defs, row);
    if (whole)
      g.columns = std::max<int>(static_cast<int>(expandTabsTo(text, std::string::npos).size()), 1);
    return remarkRowLine(text, g.columns);
  }
  const FileOffset shown = g.offsetMode == OffsetMode::Local ? row.offset - src.base : row.offset;
  std::string prefix = rowPrefix(g, shown, rowCaption(src.defs, row));
  // A whole line shows every element from the first, so it never scrolls.
  std::uint32_t unscrolled = 0;
  RowScroll scroll{whole ? unscrolled : row.firstShown, whole ? 0u : row.currentElement, row.count};
  if (row.flags & typeflag::splitField) {
    SplitText split = splitTextOf(src.defs, src.file, row);
    if (whole && !split.columns.empty()) g.columns = g.markerColumn() + 2 + split.columns.back();
    return splitRowLine(g, std::move(prefix), scroll, split);
  }
  const int w = std::max<int>(typeWidth(row.type), 1);
  if (whole) {
    const std::uint64_t columns = std::uint64_t(g.markerColumn()) + 2 +
                                  std::uint64_t{elementsInFile(row, src.file.size())} * unsigned(w);
    g.columns = static_cast<int>(std::min<std::uint64_t>(columns, 0x7FFFFFFF));
  }
  ElementSource source(src.file, row);
  return elementRowLine(g, std::move(prefix), scroll, w,
                        [&source](std::uint32_t i, char* dest) { return source.format(i, dest); });
}

}  // namespace bwx
