// Random definition text through the load path, the compiler, the line
// tools and the editing primitives, and every structure of a clean
// compilation laid over a small viewed file made from the same input.
//
// Input: byte 0 chooses the edits, byte 1 where they go, byte 2 the
// length n of the viewed file (the last n bytes of the input), byte 3 the
// window (odd: a 64-byte window, so the layout moves it; even: the
// program's own); the rest is the definition file as read from disk.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "definitions/def_compiler.h"
#include "definitions/def_lines.h"
#include "definitions/def_text.h"
#include "definitions/type_table.h"
#include "fileio/file_window.h"
#include "structure/data_types.h"
#include "structure/structure_layout.h"
#include "structure/structure_view_data.h"

namespace {

using namespace bwx;

constexpr std::size_t kHeader = 4;

// Loads data as the definition file reader does.
bool load(DefText& dt, const std::uint8_t* data, std::size_t size) {
  if (loadDefBytes(dt, data, size) != 0) return false;
  checkSignature(dt);
  return true;
}

// Every reader's view of every line.
void readAll(DefText& dt) {
  LineBuffer buf;
  for (int i = 0; i < dt.lineCount; ++i) {
    auto text = prepareLine(dt, i, buf);
    FieldLine f = parseFieldLine(*text, buf);
    checkSplitSpec(f.count, 4);
    parseCountNumber(f.count);
    lineAtOffset(dt, dt.lineStarts[i]);
    if (!dt.compiled.structList.empty()) {
      findLabelLine(dt, f.count, dt.compiled.structList.front(), i);
      findStructByTitle(dt.compiled, f.text);
    }
  }
}

// The viewed file: one memory file for the whole run, refilled per input.
// The layout reads it through a real window opened on its /proc name.
class ViewedBytes {
 public:
  ViewedBytes() : fd_(::memfd_create("bwx-fuzz-view", MFD_CLOEXEC)) {}
  bool fill(const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) return false;
    return size == 0 || ::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size);
  }
  std::string name() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

// What the view does with a row: format its first and last element.
void formatRow(DefText& dt, FileWindow& file, const LayoutRow& row) {
  if (row.flags & typeflag::remarkRow) return;
  const std::uint32_t size = dataType(row.type).size;
  std::uint8_t bytes[kMaxElementSize + 6] = {};
  std::string spec;
  std::uint32_t last = row.count > 0 ? row.count - 1 : 0;
  if (row.flags & typeflag::splitField) {
    LineBuffer buf;
    if (auto text = prepareLine(dt, row.line, buf)) spec = parseFieldLine(*text, buf).count;
    last = 0;
  }
  for (std::uint32_t i : {0u, last}) {
    const std::uint64_t at = std::uint64_t{row.offset} + std::uint64_t{i} * size;
    if (at > 0xFFFFFFFFu) continue;
    readElementBytes(file, static_cast<FileOffset>(at), bytes, size);
    formatValueText(row.type, bytes, spec);
  }
}

// Every structure at a few offsets, with the steps the view offers.
void layOutAll(DefText& dt, FileWindow& file, StructureLayout& s) {
  if (dt.compiled.structArray.empty()) return;
  const FileOffset n = file.size();
  const FileOffset offsets[] = {0, 1, n / 2, n > 0 ? n - 1 : 0, n};
  auto& array = dt.compiled.structArray;
  for (std::size_t k = 0; k < array.size(); ++k) {
    s.structIndex = static_cast<std::int16_t>(k);
    for (FileOffset at : offsets) {
      KeepPositions keep = at & 1 ? KeepPositions::Yes : KeepPositions::No;
      LayoutResult r = layoutStructure(s, dt, *array[k], at, file, keep);
      for (int row = 0; row < s.rowCount; ++row) formatRow(dt, file, s.rows[row]);
      if (r.error != 0) continue;
      rowAtOffset(s, at + 1);
      layoutNext(s, dt, file);
      layoutPrevious(s, dt, file);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ViewedBytes viewed;
  if (size < kHeader) return 0;
  const std::uint8_t edits = data[0], where = data[1];
  const std::size_t fileLength = std::min<std::size_t>(data[2], size - kHeader);
  const bool smallWindow = (data[3] & 1) != 0;
  const std::uint8_t* text = data + kHeader;
  const std::size_t textLength = size - kHeader - fileLength;
  if (!viewed.fill(text + textLength, fileLength)) return 0;

  DefText dt;
  dt.fileName = "fuzz.def";
  if (!load(dt, text, textLength)) return 0;
  FileWindow file;
  initFileWindow(file, smallWindow ? 64 : kViewedBufferSize, smallWindow ? 32 : kViewedHalfWindow,
                 nullptr);
  openFileWindow(viewed.name(), file);
  StructureLayout layout;

  if (compileDefinitions(dt) > 0) layOutAll(dt, file, layout);
  readAll(dt);
  for (int k = 0; k < (edits & 7); ++k) {
    int n = dt.lineCount ? (where + k * 37) % (dt.lineCount + 1) : 0;
    switch ((edits >> 3) % 3) {
      case 0: insertEmptyLine(dt, n); break;
      case 1: removeLine(dt, n); break;
      default: replaceLine(dt, n, dt.line((n + 1) % (dt.lineCount ? dt.lineCount : 1))); break;
    }
    dt.errors.shiftErrorsOnInsert(n);
    dt.errors.shiftErrorsOnDelete(n);
  }
  dt.changed = true;
  if (compileDefinitions(dt) > 0) layOutAll(dt, file, layout);
  readAll(dt);
  closeFileWindow(file);
  return 0;
}
