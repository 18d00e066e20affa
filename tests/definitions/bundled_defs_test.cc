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
  std::istringstream in(text);
  std::string out, w;
  while (in >> w) out += (out.empty() ? "" : " ") + w;
  return out;
}

class BundledDefs : public ::testing::Test {
 protected:
  BundledDefs() { initFileWindow(file_, kViewedBufferSize, kViewedHalfWindow, nullptr); }
  ~BundledDefs() override { closeFileWindow(file_); }

  void SetUp() override {
    std::string text = test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
    ASSERT_FALSE(text.empty());
    test::setText(dt_, text);
    ASSERT_GT(compileDefinitions(dt_), 0) << "first fault on line " << dt_.errors.entries[0].line + 1;
  }

  // Lays the structure over the file at offset; it must fit without a fault.
  void lay(const std::string& title, const std::string& path, FileOffset offset = 0) {
    closeFileWindow(file_);
    openFileWindow(path, file_);
    ASSERT_GT(file_.fileSize, 0u) << path;
    StructDef* def = findStructByTitle(dt_.compiled, title);
    ASSERT_NE(def, nullptr) << title;
    LayoutResult r = layoutStructure(layout_, dt_, *def, offset, file_, KeepPositions::No);
    EXPECT_EQ(r.error, 0) << title;
    EXPECT_FALSE(r.foundEndOfFile) << title;
  }
  static std::string fixture(const std::string& name) {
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
      if (lr.flags & typeflag::remarkRow) continue;
      LineBuffer buf;
      if (fieldLine(lr, buf).text == caption && nth-- == 0) return &lr;
    }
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
    if (r->flags & typeflag::splitField) {
      LineBuffer buf;
      std::string spec(fieldLine(*r, buf).count);
      EXPECT_TRUE(readElementBytes(file_, r->offset, bytes, size)) << caption;
      return words(formatValueText(r->type, bytes, spec));
    }
    std::string out;
    for (std::uint32_t i = 0; i < r->count; ++i) {
      EXPECT_TRUE(readElementBytes(file_, r->offset + i * size, bytes, size)) << caption;
      std::string text = formatValueText(r->type, bytes);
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
  EXPECT_EQ(text.rfind("BWX 3.10\r\n", 0), 0u);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') EXPECT_EQ(text[i - 1], '\r') << "byte " << i;
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(dt_.errors.errorCount, 0);
}

// One expected (caption, shown value) pair.
struct Want {
  const char* caption;
  std::string shown;
};

TEST_F(BundledDefs, ElfHeaderAndProgramHeaders) {
  lay("ELF64 file header", sample("sample.bin"));
  EXPECT_EQ(layout_.end, 64u);
  const Want header[] = {
      {"Magic (7F 'E' 'L' 'F')", "7F454C46"},
      {"Class (1 = 32-bit, 2 = 64-bit)", "2"},
      {"Data (1 = little endian, 2 = big endian)", "1"},
      {"Type (1 REL, 2 EXEC, 3 DYN, 4 CORE)", "2"},
      {"Machine (003E = x86-64, 00B7 = AArch64)", "003E"},
      {"Version", "1"},
      {"Entry point, low 32 bits", "00401000"},
      {"Entry point, high 32 bits", "00000000"},
      {"Program header offset, low 32 bits", "64"},
      {"Program header offset, high 32 bits", "0"},
      {"Section header offset, low 32 bits", "4176"},
      {"Flags", "00000000"},
      {"Size of this header", "64"},
      {"Size of a program header", "56"},
      {"Number of program headers", "3"},
      {"Size of a section header", "64"},
      {"Number of section headers", "4"},
      {"Section name string table index", "3"},
  };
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
    lay("ELF64 program header", sample("sample.bin"), 64 + 56 * i);
    EXPECT_EQ(layout_.end, 64u + 56 * (i + 1));
    EXPECT_EQ(value("Type (1 LOAD, 2 DYNAMIC, 3 INTERP, 4 NOTE, 6 PHDR)"), want[i].type);
    EXPECT_EQ(value("Flags (bit 0 = X, bit 1 = W, bit 2 = R)"), std::bitset<32>(want[i].flags).to_string());
    EXPECT_EQ(value("Offset in file, low 32 bits"), want[i].offset);
    EXPECT_EQ(value("Virtual address, low 32 bits"), want[i].vaddr);
    EXPECT_EQ(value("Physical address, low 32 bits"), want[i].vaddr);
    EXPECT_EQ(value("Size in file, low 32 bits"), want[i].filesz);
    EXPECT_EQ(value("Size in memory, low 32 bits"), want[i].filesz);
    EXPECT_EQ(value("Alignment, low 32 bits"), want[i].align);
    EXPECT_EQ(value("Alignment, high 32 bits"), "00000000");
  }
}

TEST_F(BundledDefs, PngSignatureAndIhdr) {
  lay("PNG signature and IHDR chunk", sample("sample.png"));
  EXPECT_EQ(layout_.end, 33u);
  const Want want[] = {
      {"Signature (89 'PNG' 0D 0A 1A 0A)", "89504E47 0D0A1A0A"},
      {"Chunk length", "0000000D"},
      {"Chunk type", "IHDR"},
      {"Width", "00000003"},
      {"Height", "00000002"},
      {"Bit depth", "2"},
      {"Colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA)", "3"},
      {"Compression method", "0"},
      {"Filter method", "0"},
      {"Interlace method (0 none, 1 Adam7)", "0"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
  lay("PNG chunk header", sample("sample.png"), 33);
  EXPECT_EQ(value("Chunk length (big endian)"), "00000004");
  EXPECT_EQ(value("Chunk type"), "gAMA");
}

TEST_F(BundledDefs, BmpHeaders) {
  lay("BMP headers", fixture("tiny.bmp"));
  EXPECT_EQ(layout_.end, 54u);
  const Want want[] = {
      {"Signature", "BM"},
      {"File size", "78"},
      {"Offset of the pixel data", "54"},
      {"Size of this header", "40"},
      {"Width", "3"},
      {"Height (negative: top-down)", "2"},
      {"Planes", "1"},
      {"Bits per pixel", "24"},
      {"Compression (0 none, 1 RLE8, 2 RLE4, 3 bit fields)", "0"},
      {"Size of the pixel data", "24"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
}

TEST_F(BundledDefs, WavHeaders) {
  lay("WAV headers", fixture("tone.wav"));
  EXPECT_EQ(layout_.end, 44u);
  // The RIFF header, the fmt chunk and the data chunk's header, in order.
  EXPECT_EQ(value("Chunk ID", 0), "RIFF");
  EXPECT_EQ(value("Chunk size", 0), "100");
  EXPECT_EQ(value("Chunk ID", 1), "fmt ");
  EXPECT_EQ(value("Chunk size", 1), "16");
  EXPECT_EQ(value("Chunk ID", 2), "data");
  EXPECT_EQ(value("Chunk size", 2), "64");
  const Want want[] = {
      {"Format", "WAVE"},
      {"Audio format (1 = PCM, 3 = IEEE float)", "1"},
      {"Channels", "1"},
      {"Sample rate", "8000"},
      {"Byte rate", "16000"},
      {"Block align", "2"},
      {"Bits per sample", "16"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
}

TEST_F(BundledDefs, ZipLocalFileHeader) {
  lay("ZIP local file header", fixture("one.zip"));
  EXPECT_EQ(layout_.end, 39u);
  const Want want[] = {
      {"Signature (04034B50)", "04034B50"},
      {"Version needed to extract", "10"},
      {"Compression method (0 stored, 8 deflated)", "0"},
      {"Last modified", "Tue Mar  5 14:07:22 2024"},
      {"CRC-32", "B06B03A2"},
      {"Compressed size", "18"},
      {"Uncompressed size", "18"},
      {"File name length", "9"},
      {"Extra field length", "0"},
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
      {"Logical screen width", "5"},
      {"Logical screen height", "4"},
      // A global table of 2 colours (size field 0), 8-bit colour resolution.
      {"Global colour table, colour resolution - 1, sorted, table size", "1 7 0 0"},
      {"Background colour index", "1"},
      {"Pixel aspect ratio", "0"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
  // The background entry of the colour table behind the descriptor is white.
  const int background = std::stoi(value("Background colour index"));
  EXPECT_EQ(test::readFile(fixture("tiny.gif")).substr(13 + 3 * background, 3), "\xff\xff\xff");
}

TEST_F(BundledDefs, MzAndPeHeaders) {
  lay("MS-DOS MZ header", fixture("sample.efi"));
  EXPECT_EQ(layout_.end, 64u);
  EXPECT_EQ(value("Signature"), "MZ");
  EXPECT_EQ(value("Offset of the PE header"), "128");
  lay("PE file header", fixture("sample.efi"), 128);
  const Want want[] = {
      {"Signature (PE 00 00)", std::string("PE\0\0", 4)},
      {"Machine (8664 = x86-64, 014C = i386)", "8664"},
      {"Number of sections", "2"},
      {"Time stamp", "Thu Jan  1 00:00:00 1970"},
      {"Size of the optional header", "240"},  // PE32+, 16 directories
      {"Characteristics", "020F"},
  };
  for (const Want& w : want) EXPECT_EQ(value(w.caption), w.shown) << w.caption;
}

}  // namespace
}  // namespace bwx
