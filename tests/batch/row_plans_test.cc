// A long batch walk writes its rows from plans made once per definition
// line and takes a kept layout for records that lay out alike. Both must
// give exactly what the long way gives: every structure of the bundled
// definitions is laid over several files at several offsets and each row
// is written both ways; every kept layout, moved, is held against a fresh
// layout at the same place.

#include "batch/row_plans.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/def_fixture.h"
#include "../support/temp_files.h"
#include "batch/batch_fault.h"
#include "batch/repeated_layout.h"
#include "batch/row_output.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_text.h"
#include "fileio/file_window.h"
#include "structure/structure_layout.h"

namespace bwx {
namespace {

std::unique_ptr<DefText> compiled(const std::string& text) {
  auto dt = std::make_unique<DefText>();
  test::setText(*dt, text);
  EXPECT_GT(compileDefinitions(*dt).structures(), 0) << text;
  return dt;
}

std::unique_ptr<DefText> bundled() {
  return compiled(test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF"));
}

void putLe(std::string& bytes, std::size_t at, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// An ELF64 file header and program headers of every type and flag mix
// the definitions name.
std::string elfWithNames() {
  const std::uint32_t types[] = {0,          1,          2,          3,          4, 6,         7,
                                 0x6474E550, 0x6474E551, 0x6474E552, 0x6474E553, 5, 0x70000001};
  const std::size_t n = std::size(types) * 8;
  std::string bytes(64 + 56 * n, '\0');
  bytes.replace(0, 7,
                "\x7F"
                "ELF\x02\x01\x01");
  putLe(bytes, 16, 2, 2), putLe(bytes, 18, 62, 2), putLe(bytes, 20, 1, 4);
  putLe(bytes, 32, 64, 8), putLe(bytes, 54, 56, 2), putLe(bytes, 56, n, 2);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = 64 + 56 * i;
    putLe(bytes, at, types[i / 8], 4);
    putLe(bytes, at + 4, i % 8, 4);
    putLe(bytes, at + 8, i * 0x1000, 8);
    putLe(bytes, at + 16, 0x400000 + i * 0x1000, 8);
    putLe(bytes, at + 48, 0x1000, 8);
  }
  return bytes;
}

// Bytes from a fixed generator, a file whose values have names, and the
// small real files of the format tests.
std::vector<std::string> sampleFiles(const test::TempDir& dir) {
  std::string noise(64 * 1024, '\0');
  std::uint32_t x = 0x9E3779B9u;
  for (char& c : noise) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  std::vector<std::string> files = {dir.write("noise", noise),
                                    dir.write("names.elf", elfWithNames())};
  for (const char* name : {"one.zip", "sample.efi", "tiny.bmp", "tiny.gif", "tone.wav"})
    files.push_back(std::string(BWX_SOURCE_DIR) + "/tests/definitions/data/" + name);
  return files;
}

struct OpenFile {
  explicit OpenFile(const std::string& path) {
    initFileWindow(window, kViewedBufferSize, kViewedHalfWindow, nullptr);
    openFileWindow(path, window);
  }
  ~OpenFile() { closeFileWindow(window); }
  FileWindow window;
};

// A few places over the whole file; in the ELF file every program header.
std::vector<FileOffset> offsetsIn(const std::string& path, FileOffset size) {
  std::vector<FileOffset> at;
  // The file header, then every ninth program header: each type, the
  // flags one more each time.
  if (path.ends_with("names.elf")) {
    at.push_back(0);
    for (FileOffset a = 64; a < size; a += 9 * 56) at.push_back(a);
    return at;
  }
  for (FileOffset a :
       {FileOffset{0}, FileOffset{1}, size / 2, size > 40 ? size - 40 : 0, size > 3 ? size - 3 : 0})
    if (a < size) at.push_back(a);
  return at;
}

TEST(RowPlans, WriteEveryRowAsTheLongWayDoes) {
  std::unique_ptr<DefText> dt = bundled();
  test::TempDir dir;
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  BatchOutput planned(sink), long_(sink);
  std::size_t rows = 0, named = 0;
  for (const std::string& path : sampleFiles(dir)) {
    OpenFile file(path);
    ASSERT_GT(file.window.size(), 0u) << path;
    // The glyphs of the other set only over the noise, where most bytes
    // outside printable ASCII are.
    const bool noise = path.ends_with("noise");
    for (GlyphSet glyphs : {GlyphSet::Ascii, GlyphSet::Utf8}) {
      if (glyphs == GlyphSet::Utf8 && !noise) continue;
      // One set of plans for every layout over the file, as a walk keeps it.
      RowPlans plans(*dt, file.window, glyphs);
      for (StructDef* def : dt->compiled.structArray) {
        for (FileOffset at : offsetsIn(path, file.window.size())) {
          StructureLayout s;
          (void)layoutStructure(s, *dt, *def, at, file.window, KeepPositions::No);
          const RowSource src{*dt, file.window, s.base};
          for (int r = 0; r < s.rowCount; ++r) {
            const LayoutRow& row = s.rows[static_cast<std::size_t>(r)];
            std::string a, b;
            plans.appendText(a, src, row);
            appendTextRow(b, src, row, glyphs);
            ASSERT_EQ(a, b) << def->title << " at " << at << " row " << r << " of " << path;
            planned.text.clear();
            long_.text.clear();
            plans.appendJson(planned, src, row);
            appendJsonRow(long_, src, row);
            ASSERT_EQ(planned.text, long_.text)
                << def->title << " at " << at << " row " << r << " of " << path;
            ++rows;
            if (row.count == 1 && !dt->compiled.item(row.line).names.empty() &&
                b.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", b.rfind(' ')) != std::string::npos)
              ++named;
          }
        }
      }
    }
  }
  std::fclose(sink);
  EXPECT_GT(rows, 50000u);
  EXPECT_GT(named, 100u);  // rows whose value has a name behind it
}

void expectSameRows(const StructureLayout& a, const StructureLayout& b, const std::string& what) {
  ASSERT_EQ(a.rowCount, b.rowCount) << what;
  EXPECT_EQ(a.base, b.base) << what;
  EXPECT_EQ(a.end, b.end) << what;
  EXPECT_EQ(a.variableSize, b.variableSize) << what;
  EXPECT_EQ(a.title, b.title) << what;
  for (int r = 0; r < a.rowCount; ++r) {
    const LayoutRow& x = a.rows[static_cast<std::size_t>(r)];
    const LayoutRow& y = b.rows[static_cast<std::size_t>(r)];
    EXPECT_EQ(x.offset, y.offset) << what << " row " << r;
    EXPECT_EQ(x.count, y.count) << what << " row " << r;
    EXPECT_EQ(x.line, y.line) << what << " row " << r;
    EXPECT_EQ(x.type, y.type) << what << " row " << r;
    EXPECT_EQ(x.flags, y.flags) << what << " row " << r;
    EXPECT_EQ(x.linkTarget, y.linkTarget) << what << " row " << r;
    EXPECT_EQ(x.linkCount, y.linkCount) << what << " row " << r;
    EXPECT_EQ(x.sumLine, y.sumLine) << what << " row " << r;
  }
}

TEST(RepeatedLayout, MovedRowsAreThoseOfAFreshLayout) {
  std::unique_ptr<DefText> dt = bundled();
  test::TempDir dir;
  std::size_t alike = 0, unlike = 0, moved = 0;
  for (const std::string& path : sampleFiles(dir)) {
    OpenFile file(path);
    const FileOffset size = file.window.size();
    for (StructDef* def : dt->compiled.structArray) {
      if (!laysOutAlike(dt->compiled, *def)) {
        ++unlike;
        continue;
      }
      ++alike;
      StructureLayout first;
      const LayoutResult r = layoutStructure(first, *dt, *def, 0, file.window, KeepPositions::No);
      if (r.error != 0 || r.cut || r.foundEndOfFile) continue;
      RepeatedLayout shape;
      shape.keep(first);
      const FileOffset record = first.end - first.base;
      for (FileOffset at : {FileOffset{1}, FileOffset{7}, record, size / 3, size - record - 1,
                            size - record, size - 1}) {
        if (at >= size) continue;
        StructureLayout kept, fresh;
        const std::string what = def->title + " at " + std::to_string(at) + " of " + path;
        if (!shape.layAt(kept, at, size)) {
          // Only a record that reaches the file's end is laid out afresh.
          EXPECT_GE(at + record, size) << what;
          continue;
        }
        const LayoutResult f =
            layoutStructure(fresh, *dt, *def, at, file.window, KeepPositions::No);
        EXPECT_EQ(f.error, 0) << what;
        EXPECT_FALSE(f.foundEndOfFile) << what;
        expectSameRows(kept, fresh, what);
        ++moved;
      }
    }
  }
  EXPECT_GT(alike, 30u);
  EXPECT_GT(unlike, 30u);
  EXPECT_GT(moved, 500u);
}

TEST(RepeatedLayout, WhichStructuresLayOutAlike) {
  struct Case {
    const char* body;
    bool alike;
  };
  const Case cases[] = {
      {"D 1 a\r\nU16 3 b\r\nR a remark\r\nC 4 text\r\nT16 88 parts", true},
      {"ORDER 1\r\nD 1 a", true},
      {"+ 4\r\nD 1 a", true},
      {"* 2 Inner", true},
      {"* 1 Varying", false},
      {"n: U8 1 n\r\nD n a", false},
      {"n: U8 1 n\r\nD n+1 a", false},
      {"D rec a", false},
      {"SP 0 text", false},
      {"SC 0 text", false},
      {"ULEB 1 n", false},
      {"- 4\r\nD 1 a", false},
      {". 4\r\nD 1 a", false},
      {"d: U8 1 d\r\nORDER d=2\r\nD 1 a", false},
      {"d: U8 1 d\r\nIF d\r\nD 1 a\r\nENDIF", false},
      {"U8 1 a\r\nALIGN 4\r\nD 1 b", false},
      {"AT 16\r\nD 1 a", false},
      {"LINK 16 Inner", false},
      {"UNTIL * Inner", false},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("BWX 3.10\r\n/Inner\r\nW 1 w\r\n/Varying\r\nn: U8 1 n\r\n") +
        "B n b\r\n/Outer\r\n" + c.body + "\r\n";
    std::unique_ptr<DefText> dt = compiled(text);
    StructDef* def = findStructByTitle(dt->compiled, "Outer");
    ASSERT_NE(def, nullptr) << c.body;
    EXPECT_EQ(laysOutAlike(dt->compiled, *def), c.alike) << c.body;
  }
}

// The layout drops a line that starts at the file's end: a record that
// ends there loses its closing remark, so it is laid out at its place.
TEST(RepeatedLayout, ARecordEndingWithTheFileIsLaidOutAtItsPlace) {
  std::unique_ptr<DefText> dt = compiled("BWX 3.10\r\n/Pair\r\nD 1 a\r\nR end of pair\r\n");
  StructDef* def = findStructByTitle(dt->compiled, "Pair");
  ASSERT_NE(def, nullptr);
  ASSERT_TRUE(laysOutAlike(dt->compiled, *def));
  test::TempDir dir;
  OpenFile file(dir.write("two", std::string(8, '\x11')));
  StructureLayout first, kept, last;
  ASSERT_EQ(layoutStructure(first, *dt, *def, 0, file.window, KeepPositions::No).error, 0);
  ASSERT_EQ(first.rowCount, 2);
  RepeatedLayout shape;
  shape.keep(first);
  EXPECT_FALSE(shape.layAt(kept, 4, 8));
  (void)layoutStructure(last, *dt, *def, 4, file.window, KeepPositions::No);
  EXPECT_EQ(last.rowCount, 1);
  ASSERT_TRUE(shape.layAt(kept, 3, 8));
  EXPECT_EQ(kept.rows[0].offset, 3u);
  EXPECT_EQ(kept.rowCount, 2);
}

}  // namespace
}  // namespace bwx
