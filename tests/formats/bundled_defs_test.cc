// The bundled definitions as a whole, and the structures that are still
// checked against committed samples (the expected values were read once
// from readelf -h -l and file when the samples were made).

#include <bitset>

#include "format_fixture.h"

namespace bwx {
namespace {

class BundledDefs : public test::FormatTest {
 protected:
  static std::string sample(const std::string& name) { return BWX_SOURCE_DIR "/samples/" + name; }
};

TEST_F(BundledDefs, EveryFileLineEndsInCrLfAndTheTextCompiles) {
  std::string text = test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
  EXPECT_EQ(text.rfind("BWX 3.10\r\n", 0), 0u);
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
    EXPECT_EQ(value("p_type"), want[i].type);
    EXPECT_EQ(value("p_flags"), std::bitset<32>(want[i].flags).to_string());
    EXPECT_EQ(value("p_offset lo"), want[i].offset);
    EXPECT_EQ(value("p_vaddr lo"), want[i].vaddr);
    EXPECT_EQ(value("p_paddr lo"), want[i].vaddr);
    EXPECT_EQ(value("p_filesz lo"), want[i].filesz);
    EXPECT_EQ(value("p_memsz lo"), want[i].filesz);
    EXPECT_EQ(value("p_align lo"), want[i].align);
    EXPECT_EQ(value("p_align hi"), "00000000");
  }
}

TEST_F(BundledDefs, PngSignatureAndIhdr) {
  lay("PNG signature and IHDR chunk", sample("sample.png"));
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

}  // namespace
}  // namespace bwx
