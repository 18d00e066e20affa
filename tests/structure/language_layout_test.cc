// The constructs of the definition language beyond the fixed field lines:
// named values, expressions as counts, choices, links, positions from the
// end, conditions, runs, byte order from the file, the newer types,
// alignment and checksums, each laid out over a small file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "definitions/compiled_defs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_text.h"
#include "structure/structure_layout.h"
#include "structure/structure_view_data.h"
#include "types/type_table.h"

namespace bwx {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

class LanguageLayout : public ::testing::Test {
 protected:
  ~LanguageLayout() override { closeFile(); }

  void closeFile() {
    closeFileWindow(file);
    if (!path.empty()) ::unlink(path.c_str());
    path.clear();
  }

  void define(const std::vector<std::string>& lines) {
    std::string text = "BWX 3.10\r\n";
    for (const auto& l : lines) text += l + "\r\n";
    std::memcpy(dt.text.data(), text.data(), text.size());
    dt.length = static_cast<std::uint32_t>(text.size());
    dt.text[dt.length] = 0;
    ASSERT_TRUE(splitLines(dt, SplitMode::Load));
    const CompileResult r = compileDefinitions(dt);
    ASSERT_TRUE(r.ok()) << "fault " << static_cast<int>(dt.errors.entries[0].code) << " on line "
                        << dt.errors.entries[0].line;
  }

  void view(const Bytes& bytes) {
    closeFile();
    char name[] = "/tmp/bwx-language-XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    path = name;
    initFileWindow(file, 4096, 2048, nullptr);
    openFileWindow(path, file);
  }

  LayoutResult lay(const std::string& title, FileOffset at = 0) {
    return layoutStructure(s, dt, *findStructByTitle(dt.compiled, title), at, file,
                           KeepPositions::No);
  }

  Rows rows() const {
    Rows out;
    for (int i = 0; i < s.rowCount; ++i) out.emplace_back(s.rows[i].offset, s.rows[i].count);
    return out;
  }

  // The words behind row r's first element, as the view shows them.
  std::string suffix(int r) { return valueSuffix(dt, file, s.rows[r], 0); }
  // Row r's line as the batch output draws it.
  std::string line(int r) {
    RowGeometry g;
    g.columns = 200;
    g.captionWidth = 10;
    return layoutRowLine(g, RowSource{dt, file, s.base}, s.rows[r], RowWidth::Whole).cells;
  }

  DefText dt;
  FileWindow file;
  StructureLayout s;
  std::string path;
};

TEST_F(LanguageLayout, NamedValuesAndBits) {
  define({"/Seg", "t: U32 1 p_type", "= 1 LOAD", "= 2 DYNAMIC", "= 0x6474E550 GNU_EH_FRAME",
          "f: U32 1 p_flags", "& 4 R", "& 2 W", "& 1 X", "I8 1 delta", "= -1 BACK"});
  struct Case {
    Bytes bytes;
    std::string type, flags, delta;
  } const cases[] = {
      {{1, 0, 0, 0, 5, 0, 0, 0, 0xFF}, "LOAD", "R X", "BACK"},
      {{2, 0, 0, 0, 6, 0, 0, 0, 1}, "DYNAMIC", "R W", ""},
      {{0x50, 0xE5, 0x74, 0x64, 0, 0, 0, 0, 0}, "GNU_EH_FRAME", "", ""},
      {{7, 0, 0, 0, 7, 0, 0, 0, 0}, "", "R W X", ""},  // an unnamed value: the number alone
  };
  for (const Case& c : cases) {
    view(c.bytes);
    ASSERT_EQ(lay("Seg").error, 0);
    ASSERT_EQ(s.rowCount, 3);
    EXPECT_EQ(suffix(0), c.type);
    EXPECT_EQ(suffix(1), c.flags);
    EXPECT_EQ(suffix(2), c.delta);
  }
  view({1, 0, 0, 0, 5, 0, 0, 0, 0xFF});
  lay("Seg");
  EXPECT_NE(line(0).find("1 LOAD"), std::string::npos) << line(0);
  EXPECT_NE(line(1).find("5 R X"), std::string::npos) << line(1);
}

TEST_F(LanguageLayout, ExpressionsAsCounts) {
  define({"/E", "n: U8 1", "m: U8 1", "C n*2+1 text", "C (n+m)/m tail", "/Div", "n: U8 1",
          "m: U8 1", "C n/m x", "/Neg", "n: U8 1", "C n-5 x", "/Big", "n: U8 1",
          "C n*0x7FFFFFFF*0x7FFFFFFF*4 x", "/Mod", "n: U8 1", "C n%3+end-end x"});
  view({2, 1, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
  ASSERT_EQ(lay("E").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {2, 5}, {7, 3}}));
  EXPECT_NE(s.variableSize, 0);

  struct Fault {
    const char* title;
    Bytes bytes;
    MessageCode error;
  } const faults[] = {
      {"Div", {4, 0, 0}, msg::DivisionByZero},
      {"Neg", {4, 0}, msg::InvalidCount},
      {"Big", {2, 0}, msg::InvalidCount},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.title);
    view(f.bytes);
    const LayoutResult r = lay(f.title);
    EXPECT_EQ(r.error, f.error);
    // The fault names the line of the count: the title's third line.
    EXPECT_EQ(r.errorLine, findStructByTitle(dt.compiled, f.title)->bodyStart +
                               (std::string(f.title) == "Div" ? 2 : 1));
  }
  view({5, 'x', 'y'});
  ASSERT_EQ(lay("Mod").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 2}}));
}

TEST_F(LanguageLayout, ChoiceByNumberAndByText) {
  define({"/Chunk", "len: U8 1", "type: C 4", "CHOOSE type", "= 'IHDR' Head", "= 'tEXt' Text",
          "= * Other", "/Head", "U8 2 width", "/Text", "SC 0 keyword", "/Other", "U8 3 data",
          "/ByNumber", "k: U8 1", "CHOOSE k", "= 1 Head", "= 2 Text"});
  view({3, 'I', 'H', 'D', 'R', 7, 8});
  ASSERT_EQ(lay("Chunk").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 4}, {5, 2}}));
  view({3, 't', 'E', 'X', 't', 'a', 0, 9});
  ASSERT_EQ(lay("Chunk").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 4}, {5, 2}}));
  EXPECT_EQ(s.rows[2].type, kTypeSC);
  view({3, 'I', 'E', 'N', 'D', 1, 2, 3});  // no case: the default
  ASSERT_EQ(lay("Chunk").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 4}, {5, 3}}));
  view({9, 1, 2});  // no case and no default: nothing laid out
  ASSERT_EQ(lay("ByNumber").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}}));
  view({2, 'k', 0});
  ASSERT_EQ(lay("ByNumber").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 2}}));
}

TEST_F(LanguageLayout, LinksAbsoluteRelativeAndScaled) {
  define({"/H", "U8 1 pad", "off: U8 1", "n: U8 1", "LINK off,n Entry", "LINK rec+off Entry",
          "LINK off*512 Entry", "LINK off+250 Entry", "/Entry", "U8 1 e"});
  Bytes b(300, 0);
  b[1] = 4, b[2] = 3;
  view(b);
  ASSERT_EQ(lay("H").error, 0);
  ASSERT_EQ(s.rowCount, 7);
  constexpr FileOffset kBeyond = ~FileOffset{0};
  struct Want {
    FileOffset target;
    std::uint32_t count;
  } const want[] = {{4, 3}, {4, 1}, {kBeyond, 1}, {254, 1}};
  for (int i = 0; i < 4; ++i) {
    const LayoutRow& row = s.rows[3 + i];
    EXPECT_TRUE(dataType(row.type).has(typeflag::linkRow));
    EXPECT_EQ(row.linkCount, want[i].count) << i;
    if (want[i].target == kBeyond) EXPECT_GE(row.linkTarget, file.size()) << i;
    else EXPECT_EQ(row.linkTarget, want[i].target) << i;
  }
  EXPECT_EQ(linkText(dt, s.rows[3], file.size()), "-> Entry x3 at 4");
  EXPECT_EQ(linkText(dt, s.rows[5], file.size()), "-> Entry (beyond the end of the file)");
  // Relative to the record: the same header laid out at 100 links to 104.
  ASSERT_EQ(lay("H", 100).error, 0);
  EXPECT_EQ(s.rows[4].linkTarget, 100u);  // byte 101 is 0: rec + 0
}

TEST_F(LanguageLayout, PositionFromTheEnd) {
  define({"/Tail", "AT end-4", "U32BE 1 last", "/Whole", "U8 1 first", "AT end-2", "U8 2 two"});
  view({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(lay("Tail").error, 0);
  EXPECT_EQ(rows(), (Rows{{4, 1}}));
  ASSERT_EQ(lay("Whole").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {6, 2}}));
  EXPECT_EQ(s.end, 8u);
}

TEST_F(LanguageLayout, ConditionsTrueAndFalse) {
  define({"/V", "v: U8 1 version", "IF v>=2", "U16 1 added in 2", "IF v=3", "U8 1 added in 3",
          "ENDIF", "ELSE", "U8 1 old", "ENDIF", "U8 1 always", "/Bits", "f: U8 1", "IF f&4",
          "U8 1 flagged", "ENDIF"});
  struct Case {
    std::uint8_t version;
    Rows rows;
  } const cases[] = {
      {1, {{0, 1}, {1, 1}, {2, 1}}},
      {2, {{0, 1}, {1, 1}, {3, 1}}},
      {3, {{0, 1}, {1, 1}, {3, 1}, {4, 1}}},
  };
  for (const Case& c : cases) {
    view({c.version, 0, 0, 0, 0, 0});
    ASSERT_EQ(lay("V").error, 0);
    EXPECT_EQ(rows(), c.rows) << int(c.version);
  }
  view({4, 9});
  lay("Bits");
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}}));
  view({3, 9});
  lay("Bits");
  EXPECT_EQ(rows(), (Rows{{0, 1}}));
}

TEST_F(LanguageLayout, RunsEndedByTheFileASizeAndAValue) {
  define({"/Rec", "len: U8 1", "type: C 1", "C len data", "/ToEnd", "UNTIL * Rec", "/Sized",
          "size: U8 1", "UNTIL +size Rec", "U8 1 after", "/ToValue", "UNTIL type='E' Rec",
          "U8 1 after"});
  // Records: (1,'A',x) (0,'E') (2,'B',y,z)
  const Bytes records = {1, 'A', 'x', 0, 'E', 2, 'B', 'y', 'z'};
  view(records);
  ASSERT_EQ(lay("ToEnd").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {5, 1}, {6, 1}, {7, 2}}));
  Bytes sized = {5};
  sized.insert(sized.end(), records.begin(), records.end());
  view(sized);
  ASSERT_EQ(lay("Sized").error, 0);  // 5 bytes: two records, then the field after
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {6, 1}}));
  view(records);
  ASSERT_EQ(lay("ToValue").error, 0);  // up to and including the record of type E
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {5, 1}}));
}

TEST_F(LanguageLayout, ByteOrderFromTheFile) {
  define({"/Elf", "c: U8 1 EI_DATA", "ORDER c=2", "U16 1 e_type", "* 1 Inner", "/Inner",
          "n: U32 1 n", "C n/256/256/256 x"});
  view({2, 0, 3, 0, 0, 0, 1, 'z'});
  ASSERT_EQ(lay("Elf").error, 0);
  EXPECT_EQ(s.rows[1].type, kTypeU16BE);
  EXPECT_EQ(s.rows[2].type, kTypeU32BE);  // the embedded structure takes the order
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {3, 1}, {7, 0}}));
  view({1, 3, 0, 0, 0, 0, 1, 'z'});
  ASSERT_EQ(lay("Elf").error, 0);
  EXPECT_EQ(s.rows[1].type, kTypeU16);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {3, 1}, {7, 1}}));
}

TEST_F(LanguageLayout, NewerTypesAndAlignment) {
  define({"/Leb", "n: ULEB 1 size", "s: SLEB 1 delta", "C n data", "/Ar", "size: DEC 4 size",
          "C size data", "ALIGN 2", "U8 1 next", "/Guid", "GUID 1 id", "UTF16 3 name",
          "UTF16BE 2 other", "/Filealign", "U8 1 a", "ALIGNF 4", "U8 1 b"});
  Bytes leb = {0x80, 0x01, 0x7F};  // 128, -1, then 128 bytes of data
  leb.resize(3 + 128, 'a');
  view(leb);
  ASSERT_EQ(lay("Leb").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 2}, {2, 1}, {3, 128}}));
  EXPECT_EQ(variableLengthText(file, s.rows[0]), "128");
  EXPECT_EQ(variableLengthText(file, s.rows[1]), "-1");
  view({' ', ' ', '3', ' ', 'a', 'b', 'c', 0, 9});
  ASSERT_EQ(lay("Ar").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 4}, {4, 3}, {8, 1}}));
  Bytes guid = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9,
                0x3E, 0xC9, 0x3B, 'E',  0,    'F',  0,    'I',  0,    0,    'O',  0,    'K'};
  view(guid);
  ASSERT_EQ(lay("Guid").error, 0);
  EXPECT_NE(line(0).find("C12A7328-F81F-11D2-BA4B-00A0C93EC93B"), std::string::npos) << line(0);
  EXPECT_NE(line(1).find("EFI"), std::string::npos) << line(1);
  EXPECT_NE(line(2).find("OK"), std::string::npos) << line(2);
  view({1, 2, 3, 4, 5, 6});
  ASSERT_EQ(lay("Filealign", 1).error, 0);
  EXPECT_EQ(rows(), (Rows{{1, 1}, {4, 1}}));
}

TEST_F(LanguageLayout, ChecksumsShowWhetherTheyMatch) {
  // A PNG IEND chunk: the CRC covers the type and the (empty) data.
  define({"/Chunk", "len: U32BE 1", "type: C 4", "data: C len", "crc: U32BE 1",
          "CRC32 type..data crc", "/Ip", "v: B 1", "B 9", "sum: WBE 1", "last: B 8",
          "SUM16 v..last sum"});
  view({0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  ASSERT_EQ(lay("Chunk").error, 0);
  EXPECT_EQ(suffix(3), "ok");
  view({0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x83});
  lay("Chunk");
  EXPECT_EQ(suffix(3), "should be AE426082");
  const ChecksumState c = checksumOf(dt, file, s.rows[3]);
  std::uint8_t bytes[4];
  expectedChecksumBytes(c, s.rows[3], bytes);
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0xAE, 0x42, 0x60, 0x82}));
  // The IPv4 header of the checksum tests, its own field counted as zero.
  view({0x45, 0x00, 0x00, 0x73, 0x00, 0x00, 0x40, 0x00, 0x40, 0x11,
        0xb8, 0x61, 0xc0, 0xa8, 0x00, 0x01, 0xc0, 0xa8, 0x00, 0xc7});
  ASSERT_EQ(lay("Ip").error, 0);
  EXPECT_EQ(suffix(2), "ok");
}

// A name that is no label of its own structure is a label of the record
// that lays it out, or of one enclosing that, the innermost first.
TEST_F(LanguageLayout, LabelsOfEnclosingRecords) {
  define({"/Chunk",        "len: U8 1 length",     "type: C 1 type", "CHOOSE type",
          "= 'P' _Pal",    "= 'S' _Sub",           "= * _Raw",       "AT rec+2+len",
          "/_Pal",         "B len/3*3 entries",    "/_Raw",          "B len data",
          "/_Sub",         "len: U8 1 own length", "* 1 _Raw",       "/File",
          "n: U8 1 count", "UNTIL * _Rec",         "/_Rec",          "B n record"});
  struct Case {
    const char* what;
    Bytes bytes;
    Rows rows;
  } const cases[] = {
      // The chosen structure reads its chooser's len.
      {"chosen", {7, 'P', 1, 2, 3, 4, 5, 6, 7}, {{0, 1}, {1, 1}, {2, 6}}},
      {"default", {2, 'X', 1, 2}, {{0, 1}, {1, 1}, {2, 2}}},
      // _Raw inside _Sub sees _Sub's own len first (1), not the chunk's (5).
      {"innermost", {5, 'S', 1, 9, 9, 9, 9}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
  };
  for (const Case& c : cases) {
    view(c.bytes);
    ASSERT_EQ(lay("Chunk").error, 0) << c.what;
    EXPECT_EQ(rows(), c.rows) << c.what;
    EXPECT_EQ(s.end, c.bytes.size()) << c.what;
  }
  // A run's records read the label of the record that holds the run.
  view({2, 'a', 'b', 'c', 'd'});
  ASSERT_EQ(lay("File").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 2}, {3, 2}}));
  // Laid out alone, a structure finds no such label: a fault of its line.
  view({1, 2, 3});
  const LayoutResult alone = lay("_Raw");
  EXPECT_EQ(alone.error, msg::LabelNotFound);
  EXPECT_EQ(alone.errorLine, 12);
}

// A label whose line made no row in its enclosing record (a condition
// skipped it) is not found there: the layout does not read a stale row.
TEST_F(LanguageLayout, AnEnclosingLabelNotLaidOutIsAFault) {
  define({"/Outer", "f: U8 1 flag", "IF f", "n: U8 1 count", "ENDIF", "* 1 _In", "/_In", "B n x"});
  view({1, 2, 7, 7});
  ASSERT_EQ(lay("Outer").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {2, 2}}));
  view({0, 2, 7, 7});
  const LayoutResult r = lay("Outer");
  EXPECT_EQ(r.error, msg::LabelNotFound);
  EXPECT_EQ(r.errorLine, 8);
}

// A record reached by a link reads the labels of the record that linked to
// it; the byte order can come from an enclosing record's field.
TEST_F(LanguageLayout, LinkedRecordsAndTheByteOrderReadEnclosingLabels) {
  define({"/Head", "bom: D 1 magic", "size: U8 1 size", "LINK 5 _Body", "/_Body",
          "ORDER bom=0x04030201", "U16 1 v", "B size rest"});
  view({1, 2, 3, 4, 3, 0xA0, 0xB0, 7, 8, 9});
  ASSERT_EQ(lay("Head").error, 0);
  ASSERT_EQ(s.rowCount, 3);
  const LinkScope scope = linkScopeOf(s, s.rows[2]);
  ASSERT_EQ(scope.size(), 2u);
  StructureLayout inner;
  inner.outer = scope;
  ASSERT_EQ(layoutStructure(inner, dt, *findStructByTitle(dt.compiled, "_Body"), 5, file,
                            KeepPositions::No)
                .error,
            0);
  ASSERT_EQ(inner.rowCount, 2);
  EXPECT_EQ(inner.rows[0].type, kTypeU16BE);  // magic 04030201 read little-endian
  EXPECT_EQ(inner.rows[1].count, 3u);
  view({4, 3, 2, 1, 1, 0xA0, 0xB0, 7});
  lay("Head");
  inner.outer = linkScopeOf(s, s.rows[2]);
  ASSERT_EQ(layoutStructure(inner, dt, *findStructByTitle(dt.compiled, "_Body"), 5, file,
                            KeepPositions::No)
                .error,
            0);
  EXPECT_EQ(inner.rows[0].type, kTypeU16);
  EXPECT_EQ(inner.rows[1].count, 1u);
}

// "here" is where the line starts: a text after a zero-terminated keyword
// runs to the record's size. An AT line still runs once the record has
// reached the end of the file, and may lead back into it.
TEST_F(LanguageLayout, HereAndAtAfterTheFilesEnd) {
  define({"/Text", "SC 0 keyword", "C 8-(here-rec) text", "/Back", "U32 1 whole", "AT rec+2",
          "U8 1 third"});
  view({'a', 'b', 0, 'x', 'y', 'z', 'w', 'v'});
  ASSERT_EQ(lay("Text").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 3}, {3, 5}}));
  view({'k', 0, 'x', 'y', 'z', 'w', 'v', 'u'});
  ASSERT_EQ(lay("Text").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 2}, {2, 6}}));
  view({1, 2, 3, 4});
  ASSERT_EQ(lay("Back").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {2, 1}}));
  EXPECT_EQ(s.end, 3u);
}

// SUM(label) adds up every element of a field, in its type's order and
// sign: an Ogg page's body is as long as its lacing values add up to.
TEST_F(LanguageLayout, SumOfAFieldsElements) {
  define({"/Page", "n: U8 1 segments", "lacing: U8 n lacing", "B SUM(lacing) body", "/Be",
          "w: U16BE 2", "C SUM(w)-SUM(w)+1 x", "/Signed", "s: I8 3", "C SUM(s) x", "/Outer",
          "n: U8 1", "v: U8 n", "* 1 _Inner", "/_Inner", "B SUM(v)+1 x", "/Huge", "q: I64 2",
          "C SUM(q) x"});
  Bytes page = {3, 255, 2, 0};
  page.resize(4 + 257, 'd');
  view(page);
  ASSERT_EQ(lay("Page").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 3}, {4, 257}}));
  view({0, 9});  // no segments: an empty body
  ASSERT_EQ(lay("Page").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 0}, {1, 0}}));
  view({0x01, 0x00, 0x00, 0x02, 'x'});
  ASSERT_EQ(lay("Be").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 2}, {4, 1}}));
  view({5, 0xFF, 0xFF, 'a', 'b', 'c'});  // 5 - 1 - 1
  ASSERT_EQ(lay("Signed").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 3}, {3, 3}}));
  view({2, 1, 2, 'a', 'b', 'c', 'd'});
  ASSERT_EQ(lay("Outer").error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 2}, {3, 4}}));
  Bytes huge(17, 0xFF);
  huge[7] = huge[15] = 0x7F;  // two of INT64_MAX: an overflow
  view(huge);
  const LayoutResult r = lay("Huge");
  EXPECT_EQ(r.error, msg::InvalidCount);
  EXPECT_EQ(r.errorLine, 19);
}

// A link line after the file's last byte still names its place, at the
// file's end, under the conditions that hold there; one that cannot be
// computed there makes no row. A field that runs past the end is the row
// dropped, not the link behind it.
TEST_F(LanguageLayout, LinksPlacedAfterTheFilesEnd) {
  define({"/H", "U8 1 h", "/Skip", "a: U32 1 a", "+ 4", "IF a=1", "LINK a H", "ENDIF", "IF a=2",
          "LINK 0 H", "ENDIF", "LINK 8/(a-a) H", "/Long", "U32 2 a", "LINK 0 H"});
  view({1, 0, 0, 0});
  ASSERT_EQ(lay("Skip").error, 0);
  ASSERT_EQ(s.rowCount, 2);
  EXPECT_EQ(s.rows[1].type, kTypeLink);
  EXPECT_EQ(s.rows[1].line, 7);
  EXPECT_EQ(s.rows[1].linkTarget, 1u);
  EXPECT_EQ(s.rows[1].offset, 4u);  // at the end, not beyond it
  EXPECT_EQ(s.end, 4u);
  view({2, 0, 0, 0});
  ASSERT_EQ(lay("Skip").error, 0);
  ASSERT_EQ(s.rowCount, 2);
  EXPECT_EQ(s.rows[1].line, 10);
  const LayoutResult r = lay("Long");
  EXPECT_TRUE(r.foundEndOfFile);
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(s.rowCount, 1);
  EXPECT_EQ(s.rows[0].type, kTypeLink);
  EXPECT_EQ(s.rows[0].linkTarget, 0u);
}

}  // namespace
}  // namespace bwx
