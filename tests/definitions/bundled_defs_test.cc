// The bundled definitions against real files. The expected values were
// read once from other tools when the fixtures were made (readelf -h -l,
// file, identify, zipinfo -v, objdump -f -p) and are kept here.

#include <gtest/gtest.h>

#include <map>

#include "def_fixture.h"
#include "definitions/def_compiler.h"
#include "definitions/def_lines.h"
#include "definitions/type_table.h"

namespace bwx {
namespace {

// One laid-out field: where it lies and how many elements it has.
struct Field {
  int type = 0;
  std::uint32_t offset = 0, count = 0;
};

// A small walk over a structure's field lines, enough for these fixed
// headers: fixed and label counts, embedding, position directives.
class Walker {
 public:
  Walker(DefText& dt, const std::string& file) : dt_(dt), file_(file) {}

  std::map<std::string, Field> fields;  // by caption; later equal captions win

  std::uint32_t walk(const StructDef& def, std::uint32_t p, std::uint32_t base) {
    std::map<std::string, Field> local;
    LineBuffer buf;
    for (int i = def.bodyStart; i < def.bodyStart + def.lineCount; ++i) {
      std::string_view text = *prepareLine(dt_, i, buf);
      if (lineKind(text) != LineKind::Field) continue;
      FieldLine f = parseFieldLine(text);
      if (f.type.empty()) continue;
      int type = findType(f.type);
      const DataType& t = dataType(type);
      std::uint32_t n = t.has(typeflag::splitField) ? 1 : countOf(f, local);
      if (t.has(typeflag::embedStructure)) {
        const StructDef* inner = findStructByTitle(dt_.compiled, f.text);
        for (std::uint32_t k = 0; k < n; ++k) p = walk(*inner, p, base);
      } else if (t.has(typeflag::toAbsolute)) {
        p = base + n;
      } else if (t.has(typeflag::skipForward)) {
        p += n;
      } else if (t.has(typeflag::stepBack)) {
        p -= n;
      } else {
        Field field{type, p, n};
        if (!f.label.empty()) local[std::string(f.label)] = field;
        fields[std::string(f.text)] = field;
        p += t.size * n;
      }
    }
    return p;
  }

  std::uint64_t value(const std::string& caption) {
    Field f = get(caption);
    std::uint64_t v = 0;
    std::uint32_t n = dataType(f.type).size * (dataType(f.type).has(typeflag::splitField) ? 1 : f.count);
    for (std::uint32_t k = n; k-- > 0;) v = v << 8 | static_cast<std::uint8_t>(file_.at(f.offset + k));
    return v;
  }
  std::string bytes(const std::string& caption) {
    Field f = get(caption);
    return file_.substr(f.offset, dataType(f.type).size * f.count);
  }
  Field get(const std::string& caption) {
    EXPECT_TRUE(fields.count(caption)) << caption;
    return fields[caption];
  }

 private:
  std::uint32_t countOf(const FieldLine& f, std::map<std::string, Field>& local) {
    if (auto n = parseCountNumber(f.count)) return *n;
    Field l = local.at(std::string(f.count));
    std::uint32_t v = 0;
    for (int k = dataType(l.type).size; k-- > 0;) v = v << 8 | static_cast<std::uint8_t>(file_.at(l.offset + k));
    return v;
  }

  DefText& dt_;
  const std::string& file_;
};

class BundledDefs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text = test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
    ASSERT_FALSE(text.empty());
    test::setText(dt_, text);
    ASSERT_GT(compileDefinitions(dt_), 0) << "first fault on line " << dt_.errors.entries[0].line + 1;
  }
  // Lays the structure over the file at offset.
  Walker lay(const std::string& title, const std::string& file, std::uint32_t offset = 0) {
    const StructDef* def = findStructByTitle(dt_.compiled, title);
    EXPECT_NE(def, nullptr) << title;
    Walker w(dt_, file);
    end_ = def ? w.walk(*def, offset, offset) : 0;
    return w;
  }
  static std::string fixture(const std::string& name) {
    return test::readFile(BWX_SOURCE_DIR "/tests/definitions/data/" + name);
  }

  DefText dt_;
  std::uint32_t end_ = 0;
};

TEST_F(BundledDefs, EveryFileLineEndsInCrLfAndTheTextCompiles) {
  std::string text = test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
  EXPECT_EQ(text.rfind("BWX 3.10\r\n", 0), 0u);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') EXPECT_EQ(text[i - 1], '\r') << "byte " << i;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(dt_.errors.errorCount, 0);
}

TEST_F(BundledDefs, ElfHeaderAndProgramHeaders) {
  std::string elf = test::readFile(BWX_SOURCE_DIR "/samples/sample.bin");
  Walker h = lay("ELF64 file header", elf);
  EXPECT_EQ(end_, 64u);
  EXPECT_EQ(h.bytes("Magic (7F 'E' 'L' 'F')"), "\x7f" "ELF");
  EXPECT_EQ(h.value("Class (1 = 32-bit, 2 = 64-bit)"), 2u);
  EXPECT_EQ(h.value("Data (1 = little endian, 2 = big endian)"), 1u);
  EXPECT_EQ(h.value("Type (1 REL, 2 EXEC, 3 DYN, 4 CORE)"), 2u);
  EXPECT_EQ(h.value("Machine (003E = x86-64, 00B7 = AArch64)"), 0x3Eu);
  EXPECT_EQ(h.value("Version"), 1u);
  EXPECT_EQ(h.value("Entry point, low 32 bits"), 0x401000u);
  EXPECT_EQ(h.value("Program header offset, low 32 bits"), 64u);
  EXPECT_EQ(h.value("Section header offset, low 32 bits"), 4176u);
  EXPECT_EQ(h.value("Flags"), 0u);
  EXPECT_EQ(h.value("Size of this header"), 64u);
  EXPECT_EQ(h.value("Size of a program header"), 56u);
  EXPECT_EQ(h.value("Number of program headers"), 3u);
  EXPECT_EQ(h.value("Size of a section header"), 64u);
  EXPECT_EQ(h.value("Number of section headers"), 4u);
  EXPECT_EQ(h.value("Section name string table index"), 3u);

  struct Phdr {
    std::uint32_t type, flags, offset, vaddr, filesz, memsz, align;
  };
  const Phdr want[] = {{1, 4, 0, 0x400000, 0xe8, 0xe8, 0x1000},
                       {1, 5, 0x1000, 0x401000, 0xa, 0xa, 0x1000},
                       {0x6474e551, 6, 0, 0, 0, 0, 0x10}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Walker p = lay("ELF64 program header", elf, 64 + 56 * i);
    EXPECT_EQ(end_, 64u + 56 * (i + 1));
    EXPECT_EQ(p.value("Type (1 LOAD, 2 DYNAMIC, 3 INTERP, 4 NOTE, 6 PHDR)"), want[i].type);
    EXPECT_EQ(p.value("Flags (bit 0 = X, bit 1 = W, bit 2 = R)"), want[i].flags);
    EXPECT_EQ(p.value("Offset in file, low 32 bits"), want[i].offset);
    EXPECT_EQ(p.value("Virtual address, low 32 bits"), want[i].vaddr);
    EXPECT_EQ(p.value("Physical address, low 32 bits"), want[i].vaddr);
    EXPECT_EQ(p.value("Size in file, low 32 bits"), want[i].filesz);
    EXPECT_EQ(p.value("Size in memory, low 32 bits"), want[i].memsz);
    EXPECT_EQ(p.value("Alignment, low 32 bits"), want[i].align);
  }
}

TEST_F(BundledDefs, PngSignatureAndIhdr) {
  std::string png = test::readFile(BWX_SOURCE_DIR "/samples/sample.png");
  Walker w = lay("PNG signature and IHDR chunk", png);
  EXPECT_EQ(end_, 33u);
  EXPECT_EQ(w.bytes("Signature (89 'PNG' 0D 0A 1A 0A)"), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(w.bytes("Chunk type"), "IHDR");
  EXPECT_EQ(w.bytes("Chunk length"), std::string("\0\0\0\x0d", 4));
  EXPECT_EQ(w.bytes("Width"), std::string("\0\0\0\x03", 4));
  EXPECT_EQ(w.bytes("Height"), std::string("\0\0\0\x02", 4));
  EXPECT_EQ(w.value("Bit depth"), 2u);
  EXPECT_EQ(w.value("Colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA)"), 3u);
  EXPECT_EQ(w.value("Interlace method (0 none, 1 Adam7)"), 0u);
  Walker next = lay("PNG chunk header", png, 33);
  EXPECT_EQ(next.bytes("Chunk type").size(), 4u);
}

TEST_F(BundledDefs, BmpHeaders) {
  std::string bmp = fixture("tiny.bmp");
  Walker w = lay("BMP headers", bmp);
  EXPECT_EQ(end_, 54u);
  EXPECT_EQ(w.bytes("Signature"), "BM");
  EXPECT_EQ(w.value("File size"), 78u);
  EXPECT_EQ(w.value("Offset of the pixel data"), 54u);
  EXPECT_EQ(w.value("Size of this header"), 40u);
  EXPECT_EQ(w.value("Width"), 3u);
  EXPECT_EQ(w.value("Height (negative: top-down)"), 2u);
  EXPECT_EQ(w.value("Bits per pixel"), 24u);
  EXPECT_EQ(w.value("Compression (0 none, 1 RLE8, 2 RLE4, 3 bit fields)"), 0u);
  EXPECT_EQ(w.value("Size of the pixel data"), 24u);
}

TEST_F(BundledDefs, WavHeaders) {
  std::string wav = fixture("tone.wav");
  Walker w = lay("WAV headers", wav);
  EXPECT_EQ(end_, 44u);
  EXPECT_EQ(w.bytes("Format"), "WAVE");
  EXPECT_EQ(w.value("Audio format (1 = PCM, 3 = IEEE float)"), 1u);
  EXPECT_EQ(w.value("Channels"), 1u);
  EXPECT_EQ(w.value("Sample rate"), 8000u);
  EXPECT_EQ(w.value("Byte rate"), 16000u);
  EXPECT_EQ(w.value("Block align"), 2u);
  EXPECT_EQ(w.value("Bits per sample"), 16u);
  // The last chunk header read is the data chunk's.
  EXPECT_EQ(w.bytes("Chunk ID"), "data");
  EXPECT_EQ(w.value("Chunk size"), 64u);
}

TEST_F(BundledDefs, ZipLocalFileHeader) {
  std::string zip = fixture("one.zip");
  Walker w = lay("ZIP local file header", zip);
  EXPECT_EQ(end_, 39u);
  EXPECT_EQ(w.value("Signature (04034B50)"), 0x04034B50u);
  EXPECT_EQ(w.value("Version needed to extract"), 10u);
  EXPECT_EQ(w.value("Compression method (0 stored, 8 deflated)"), 0u);
  std::uint64_t td = w.value("Last modified");  // 2024 Mar 5 14:07:22
  EXPECT_EQ(td & 0xFFFF, (14u << 11) | (7u << 5) | (22u / 2));
  EXPECT_EQ(td >> 16, ((2024u - 1980) << 9) | (3u << 5) | 5u);
  EXPECT_EQ(w.value("CRC-32"), 0xb06b03a2u);
  EXPECT_EQ(w.value("Compressed size"), 18u);
  EXPECT_EQ(w.value("Uncompressed size"), 18u);
  EXPECT_EQ(w.bytes("File name"), "hello.txt");
  EXPECT_EQ(w.get("Extra field").count, 0u);
}

TEST_F(BundledDefs, GifHeaderAndScreenDescriptor) {
  std::string gif = fixture("tiny.gif");
  Walker w = lay("GIF header and logical screen descriptor", gif);
  EXPECT_EQ(end_, 13u);
  EXPECT_EQ(w.bytes("Signature"), "GIF");
  EXPECT_EQ(w.bytes("Version"), "89a");
  EXPECT_EQ(w.value("Logical screen width"), 5u);
  EXPECT_EQ(w.value("Logical screen height"), 4u);
  // A global table of 2 colours (size field 0), the background entry white.
  std::uint64_t packed = w.value("Global colour table, colour resolution - 1, sorted, table size");
  EXPECT_EQ(packed >> 7, 1u);
  EXPECT_EQ(packed & 7, 0u);
  std::uint64_t bg = w.value("Background colour index");
  EXPECT_EQ(gif.substr(13 + 3 * bg, 3), "\xff\xff\xff");
}

TEST_F(BundledDefs, MzAndPeHeaders) {
  std::string pe = fixture("sample.efi");
  Walker mz = lay("MS-DOS MZ header", pe);
  EXPECT_EQ(end_, 64u);
  EXPECT_EQ(mz.bytes("Signature"), "MZ");
  std::uint32_t peAt = static_cast<std::uint32_t>(mz.value("Offset of the PE header"));
  Walker h = lay("PE file header", pe, peAt);
  EXPECT_EQ(h.bytes("Signature (PE 00 00)"), std::string("PE\0\0", 4));
  EXPECT_EQ(h.value("Machine (8664 = x86-64, 014C = i386)"), 0x8664u);
  EXPECT_EQ(h.value("Number of sections"), 2u);
  EXPECT_EQ(h.value("Time stamp"), 0u);  // Thu Jan  1 00:00:00 1970
  EXPECT_EQ(h.value("Size of the optional header"), 240u);  // PE32+, 16 directories
  EXPECT_EQ(h.value("Characteristics"), 0x20fu);
}

}  // namespace
}  // namespace bwx
