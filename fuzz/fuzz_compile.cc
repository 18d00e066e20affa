// Random definition text through the load path, the compiler, the line
// tools and the editing primitives. The first two bytes choose the edits;
// the rest is the file as it would be read from disk.

#include <cstdint>
#include <cstring>

#include "definitions/def_compiler.h"
#include "definitions/def_lines.h"
#include "definitions/def_text.h"

namespace {

using namespace bwx;

// Loads data as loadDefText does after reading the file.
bool load(DefText& dt, const std::uint8_t* data, std::size_t size) {
  if (size > kDefTextCapacity) return false;
  std::memcpy(dt.text.data(), data, size);
  dt.length = static_cast<std::uint32_t>(size);
  dt.text[dt.length] = 0;
  if (!splitLines(dt, SplitMode::Load)) return false;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint8_t edits = data[0], where = data[1];
  DefText dt;
  dt.fileName = "fuzz.def";
  if (!load(dt, data + 2, size - 2)) return 0;
  compileDefinitions(dt);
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
  compileDefinitions(dt);
  readAll(dt);
  return 0;
}
