// The bundled definitions laid over real files by the real layout, their
// values formatted as the structure view formats them. The expected values
// were read once from other tools when the fixtures were made (readelf -h
// -l, file, identify, zipinfo -v, objdump -f -p) and are kept here.

#include <gtest/gtest.h>

#include <bitset>
#include <sstream>

#include "def_fixture.h"
#include "definitions/def_compiler.h"
#include "definitions/def_lines.h"
#include "definitions/type_table.h"
#include "fileio/file_window.h"
#include "structure/data_types.h"
#include "structure/structure_layout.h"
#include "structure/structure_view_data.h"

namespace bwx {
namespace {

// Blank-separated words of text, joined by single blanks.
std::string words(const std::string& text) {
  // Extraction skips runs of blanks and those at either end, so "1  7 0 " becomes "1 7 0" and an
  // empty text stays empty.
  std::istringstream in(text);
  std::string out, w;
  while (in >> w) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Gives each test a freshly compiled copy of the bundled definitions, a file window and a layout.
// lay() must come first: row() searches the layout it fills, and value() also reads bytes from the
// file it opened. A later lay() in the same test replaces both, so a row pointer should not be
// kept across it.
class BundledDefs : public ::testing::Test {
 protected:
  // The window has to be set up here because the destructor and the first lay() both close it,
  // even when no file has been opened.
  BundledDefs() { initFileWindow(file_, kViewedBufferSize, kViewedHalfWindow, nullptr); }
  ~BundledDefs() override { closeFileWindow(file_); }

  void SetUp() override {
    std::string text = test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
    ASSERT_FALSE(text.empty());
    test::setText(dt_, text);
    // The result is the number of structures, or the number of faults negated, so an empty set of
    // definitions fails as well. A fatal failure in SetUp keeps the test body from running. Lines
    // are stored from 0, hence the + 1.
    ASSERT_GT(compileDefinitions(dt_), 0) << "first fault on line " << dt_.errors.entries[0].line + 1;
  }

  // Lays the structure over the file at offset; it must fit without a fault.
  void lay(const std::string& title, const std::string& path, FileOffset offset = 0) {
    closeFileWindow(file_);
    openFileWindow(path, file_);
    // The size stands in for a check of the open itself, so a fixture must not be empty. A failing
    // ASSERT leaves only lay(); the calling test goes on with the layout it had before.
    ASSERT_GT(file_.fileSize, 0u) << path;
    StructDef* def = findStructByTitle(dt_.compiled, title);
    ASSERT_NE(def, nullptr) << title;
    LayoutResult r = layoutStructure(layout_, dt_, *def, offset, file_, KeepPositions::No);
    EXPECT_EQ(r.error, 0) << title;
    // The structure must lie wholly inside the file, otherwise the values compared later would not
    // all come from it.
    EXPECT_FALSE(r.foundEndOfFile) << title;
  }
  static std::string fixture(const std::string& name) {
    // BWX_SOURCE_DIR has to be a string literal, since it is joined to the next literal at compile
    // time before name is added.
    return BWX_SOURCE_DIR "/tests/definitions/data/" + name;
  }
  static std::string sample(const std::string& name) { return BWX_SOURCE_DIR "/samples/" + name; }

  FieldLine fieldLine(const LayoutRow& row, LineBuffer& buf) {
    return parseFieldLine(*prepareLine(dt_, row.line, buf), buf);
  }

  // The nth row (from 0) whose caption is caption.
  const LayoutRow* row(const std::string& caption, int nth = 0) {
    for (int r = 0; r < layout_.rowCount; ++r) {
      const LayoutRow& lr = layout_.rows[r];
      // Remark rows have no type or count to parse, so they are passed over before fieldLine()
      // sees them.
      if (lr.flags & typeflag::remarkRow) continue;
      LineBuffer buf;
      // nth is counted down only on a matching caption, because && stops at a mismatch. With
      // "ckID" and nth 1, the first match finds 1 and lowers it to 0, and the second match is
      // returned.
      if (fieldLine(lr, buf).text == caption && nth-- == 0) return &lr;
    }
    // Records the failure without ending the test. The null pointer is for the caller to handle:
    // value() turns it into "(missing)".
    ADD_FAILURE() << "no row captioned \"" << caption << "\"";
    return nullptr;
  }

  // The row's value as the view shows it: characters side by side, other
  // elements one blank apart, a split field's parts one blank apart.
  std::string value(const std::string& caption, int nth = 0) {
    const LayoutRow* r = row(caption, nth);
    if (r == nullptr) return "(missing)";
    const std::uint32_t size = dataType(r->type).size;
    std::uint8_t bytes[kMaxElementSize + 6] = {};
    // A split field is one element cut into parts, so it is read once at the row's offset. Its
    // count word says how to cut it, not how many elements follow, and goes to the formatter as it
    // stands in the definition line.
    if (r->flags & typeflag::splitField) {
      LineBuffer buf;
      std::string spec(fieldLine(*r, buf).count);
      EXPECT_TRUE(readElementBytes(file_, r->offset, bytes, size)) << caption;
      return words(formatValueText(r->type, bytes, spec));
    }
    std::string out;
    // Elements lie one after another, size bytes apart. A count of 0 reads nothing and gives an
    // empty text.
    for (std::uint32_t i = 0; i < r->count; ++i) {
      EXPECT_TRUE(readElementBytes(file_, r->offset + i * size, bytes, size)) << caption;
      std::string text = formatValueText(r->type, bytes);
      // No blank goes before the first element, and none between characters: four of them show as
      // "IHDR", while the two halves of the PNG signature show as "89504E47 0D0A1A0A".
      bool apart = !out.empty() && !(r->flags & typeflag::characterDisplay);
      out += (apart ? " " : "") + text;
    }
    return out;
  }

  DefText dt_;
  FileWindow file_;
  StructureLayout layout_;
};

TEST_F(BundledDefs, EveryFileLineEndsInCrLfAndTheTextCompiles) {
  std::string text = test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
  // With a start position of 0, rfind can match only at the beginning, which makes this a test of
  // the prefix.
  EXPECT_EQ(text.rfind("BWX 3.10\r\n", 0), 0u);
  // Starts at 1 so that text[i - 1] exists; the prefix check above covers byte 0.
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_EQ(text[i - 1], '\r') << "byte " << i;
    }
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(dt_.errors.errorCount, 0);
}

// The structure view shows 16 columns of a caption and a remark row up to
// the screen's width: every bundled caption is shown whole on 80 columns.
TEST_F(BundledDefs, CaptionsFitTheStructureView) {
  for (int i = 1; i < dt_.lineCount; ++i) {
    LineBuffer buf;
    std::string_view text = *prepareLine(dt_, i, buf);
    if (lineKind(text) == LineKind::Remark) {
      // The R that marks a remark is left out of the count, so 79 characters may follow it.
      EXPECT_LE(text.size() - 1, 79u) << "line " << i + 1;
      EXPECT_EQ(text, dt_.line(i)) << "a \";\" cuts the remark short";
    } else if (lineKind(text) == LineKind::Field) {
      FieldLine f = parseFieldLine(text, buf);
      if (f.type == "*") continue;  // the title of an embedded structure
      EXPECT_LE(f.text.size(), 16u) << "line " << i + 1 << ": " << f.text;
    }
  }
}

// One expected (caption, shown value) pair.
struct Want {
  const char* caption;
  // A std::string instead of a C string, since the PE signature contains two NUL characters. They
  // survive only because that entry gives its length, 4; built from the literal alone it would end
  // after "PE".
  std::string shown;
};

TEST_F(BundledDefs, ElfHeaderAndProgramHeaders) {
  lay("ELF64 file header", sample("sample.bin"));
  EXPECT_EQ(layout_.end, 64u);
  const Want header[] = {
      {"EI_MAG", "7F454C46"},
      {"EI_CLASS", "2"},
      {"EI_DATA", "1"},
      {"e_type", "2"},
      {"e_machine", "003E"},
      {"e_version", "1"},
      {"e_entry lo", "00401000"},
      {"e_entry hi", "00000000"},
      {"e_phoff lo", "64"},
      {"e_phoff hi", "0"},
      {"e_shoff lo", "4176"},
      {"e_flags", "00000000"},
      {"e_ehsize", "64"},
      {"e_phentsize", "56"},
      {"e_phnum", "3"},
      {"e_shentsize", "64"},
      {"e_shnum", "4"},
      {"e_shstrndx", "3"},
  };
  // Comparing shown text checks the definition's types as well as its offsets: a field changed
  // from decimal to hexadecimal would fail although its bytes are right.
  for (const Want& w : header) EXPECT_EQ(value(w.caption), w.shown) << w.caption;

  struct Phdr {
    std::uint32_t flags;
    const char *type, *offset, *vaddr, *filesz, *align;
  };
  const Phdr want[] = {{4, "00000001", "00000000", "00400000", "000000E8", "00001000"},
                       {5, "00000001", "00001000", "00401000", "0000000A", "00001000"},
                       {6, "6474E551", "00000000", "00000000", "00000000", "00000010"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The header values checked above give these places: e_phoff 64 plus e_phentsize 56 for each
    // entry, so 64, 120 and 176, the last one ending at 232.
    lay("ELF64 program header", sample("sample.bin"), 64 + 56 * i);
    EXPECT_EQ(layout_.end, 64u + 56 * (i + 1));
    EXPECT_EQ(value("p_type"), want[i].type);
    // The flags are shown as 32 binary digits, so 5 becomes 29 zeros followed by 101.
    EXPECT_EQ(value("p_flags"), std::bitset<32>(want[i].flags).to_string());
    EXPECT_EQ(value("p_offset lo"), want[i].offset);
    EXPECT_EQ(value("p_vaddr lo"), want[i].vaddr);
    // In this sample the physical address equals the virtual one and the size in memory equals the
    // size in the file, so Phdr keeps one value for each pair.
    EXPECT_EQ(value("p_paddr lo"), want[i].vaddr);
    EXPECT_EQ(value("p_filesz lo"), want[i].filesz);
    EXPECT_EQ(value("p_memsz lo"), want[i].filesz);
    EXPECT_EQ(value("p_align lo"), want[i].align);
    EXPECT_EQ(value("p_align hi"), "00000000");
  }
}

TEST_F(BundledDefs, PngSignatureAndIhdr) {
  lay("PNG signature and IHDR chunk", sample("sample.png"));
  // 8 bytes of signature, 4 of length, 4 of type, 13 of data (the length 0000000D) and 4 of CRC
  // make 33, which is where the next chunk is laid below.
  EXPECT_EQ(layout_.end, 33u);
  const Want want[] = {
      {"Signature", "89504E47 0D0A1A0A"},
      {"Length", "0000000D"},
      {"Chunk type", "IHDR"},
      {"Width", "00000003"},
      {"Height", "00000002"},
      {"Bit depth", "2"},
      {"Colour type", "3"},
      {"Compression", "0"},
      {"Filter method", "0"},
      {"Interlace", "0"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
  lay("PNG chunk header", sample("sample.png"), 33);
  EXPECT_EQ(value("Length"), "00000004");
  EXPECT_EQ(value("Chunk type"), "gAMA");
}

TEST_F(BundledDefs, BmpHeaders) {
  lay("BMP headers", fixture("tiny.bmp"));
  // 14 bytes of file header and 40 of info header make 54, also the offset of the pixels. Three
  // 24-bit pixels take 9 bytes, padded to 12; two such rows give biSizeImage 24, and 54 + 24 is
  // bfSize 78.
  EXPECT_EQ(layout_.end, 54u);
  const Want want[] = {
      {"bfType", "BM"},
      {"bfSize", "78"},
      {"bfOffBits", "54"},
      {"biSize", "40"},
      {"biWidth", "3"},
      {"biHeight", "2"},
      {"biPlanes", "1"},
      {"biBitCount", "24"},
      {"biCompression", "0"},
      {"biSizeImage", "24"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
}

TEST_F(BundledDefs, WavHeaders) {
  lay("WAV headers", fixture("tone.wav"));
  // 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header. The same captions occur
  // in all three, so the second argument of value() picks the chunk. The RIFF size 100 is 44 + 64
  // less its own first 8 bytes.
  EXPECT_EQ(layout_.end, 44u);
  // The RIFF header, the fmt chunk and the data chunk's header, in order.
  EXPECT_EQ(value("ckID", 0), "RIFF");
  EXPECT_EQ(value("ckSize", 0), "100");
  EXPECT_EQ(value("ckID", 1), "fmt ");
  EXPECT_EQ(value("ckSize", 1), "16");
  EXPECT_EQ(value("ckID", 2), "data");
  EXPECT_EQ(value("ckSize", 2), "64");
  const Want want[] = {
      {"WAVEID", "WAVE"},
      {"wFormatTag", "1"},
      {"nChannels", "1"},
      {"nSamplesPerSec", "8000"},
      {"nAvgBytesPerSec", "16000"},
      {"nBlockAlign", "2"},
      {"wBitsPerSample", "16"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
}

TEST_F(BundledDefs, ZipLocalFileHeader) {
  lay("ZIP local file header", fixture("one.zip"));
  // 30 fixed bytes, 9 for the name and 0 for the extra field. The end is right only if the layout
  // took both lengths from the file.
  EXPECT_EQ(layout_.end, 39u);
  const Want want[] = {
      {"Signature", "04034B50"},
      {"Version needed", "10"},
      {"Compression", "0"},
      {"Last modified", "Tue Mar  5 14:07:22 2024"},
      {"CRC-32", "B06B03A2"},
      {"Compressed size", "18"},
      {"Uncompressed", "18"},
      {"Name length", "9"},
      {"Extra length", "0"},
      {"File name", "hello.txt"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
  // The counts came from the file: the extra field is there, and empty.
  ASSERT_NE(row("Extra field"), nullptr);
  EXPECT_EQ(row("Extra field")->count, 0u);
  EXPECT_NE(layout_.variableSize, 0);
}

TEST_F(BundledDefs, GifHeaderAndScreenDescriptor) {
  lay("GIF header and logical screen descriptor", fixture("tiny.gif"));
  EXPECT_EQ(layout_.end, 13u);
  const Want want[] = {
      {"Signature", "GIF"},
      {"Version", "89a"},
      {"Screen width", "5"},
      {"Screen height", "4"},
      // A global table of 2 colours (size field 0), 8-bit colour resolution.
      {"Packed fields", "1 7 0 0"},
      {"Background index", "1"},
      {"Aspect ratio", "0"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
  // The background entry of the colour table behind the descriptor is white.
  const int background = std::stoi(value("Background index"));
  // The table starts behind the 13-byte descriptor with 3 bytes for each colour, so entry 1 is at
  // bytes 16 to 18.
  EXPECT_EQ(test::readFile(fixture("tiny.gif")).substr(13 + 3 * background, 3), "\xff\xff\xff");
}

TEST_F(BundledDefs, MzAndPeHeaders) {
  lay("MS-DOS MZ header", fixture("sample.efi"));
  EXPECT_EQ(layout_.end, 64u);
  EXPECT_EQ(value("e_magic"), "MZ");
  EXPECT_EQ(value("e_lfanew"), "128");
  // The offset is the e_lfanew value just checked; the two must change together if the fixture is
  // replaced.
  lay("PE file header", fixture("sample.efi"), 128);
  const Want want[] = {
      {"Signature", std::string("PE\0\0", 4)},
      {"Machine", "8664"},
      {"NumberOfSections", "2"},
      {"TimeDateStamp", "Thu Jan  1 00:00:00 1970"},
      {"SizeOfOptHeader", "240"},  // PE32+, 16 directories
      {"Characteristics", "020F"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
}

}  // namespace
}  // namespace bwx
