// The tables of ELF files that readelf lists entry by entry: symbols,
// dynamic entries, relocations and notes, in a 64-bit program and a 32-bit
// shared object, each table walked with Ctrl-PgDn from its section's start.

#include "format_fixture.h"

namespace bwx {
namespace {

// The helpers compare tables in an ELF file with readelf's listing of them. sections() supplies
// each table's file offset and size; a helper then lays the first entry at that offset, calls
// next() before each later one, and reads the fields of the entry it stands on. Where the end of
// the walk is compared with the end of the section, a wrong entry size shows up even if the fields
// matched. The tests build their inputs with clang, and the two relocation tests parse their
// listings themselves because the line formats differ.
class ElfTables : public test::FormatTest {
 protected:
  // Offset and size are in bytes within the file, so offset + size is the end that a finished walk
  // is compared with.
  struct Section {
    FileOffset offset = 0;
    std::uint64_t size = 0, entsize = 0;
  };
  // "  [23] .dynamic  DYNAMIC  0000000000003dd0 002dd0 0001f0 10  WA  8   0  8"
  std::map<std::string, Section> sections(const std::string& file) {
    std::map<std::string, Section> out;
    const std::string s = sh("readelf -S -W " + file);
    // The address is matched but not captured. For the sample line above the groups give offset
    // 0x2dd0, size 0x1f0 and entry size 0x10, which is room for 31 entries. Section 0 has no name,
    // so it does not match and is left out.
    std::regex line(R"(\] (\S+)\s+\S+\s+[0-9a-f]+ ([0-9a-f]+) ([0-9a-f]+) ([0-9a-f]+))");
    // Sections are keyed by name, so a later one with the same name replaces the earlier.
    for (std::sregex_iterator it(s.begin(), s.end(), line), end; it != end; ++it)
      out[(*it)[1]] = {std::stoull((*it)[2], nullptr, 16), std::stoull((*it)[3], nullptr, 16),
                       std::stoull((*it)[4], nullptr, 16)};
    return out;
  }
  // The parts of a split field, as numbers.
  std::vector<std::uint64_t> parts(const std::string& caption) {
    std::istringstream in(value(caption));
    std::vector<std::uint64_t> out;
    // Reading stops at the first word that is not a number, so callers assert the count before
    // they index the result.
    for (std::uint64_t v; in >> v;) out.push_back(v);
    return out;
  }
  void expectSymbols(const std::string& file, int bits);
  void expectDynamic(const std::string& file, int bits);
  void expectNotes(const std::string& file);
};

// "     3: 0000000000000000     0 FUNC    GLOBAL DEFAULT  UND puts@GLIBC_2.2.5 (3)"
void ElfTables::expectSymbols(const std::string& file, int bits) {
  const std::map<std::string, Section> sec = sections(file);
  const std::string s = sh("readelf -s -W " + file);
  // These maps are read with at(), which throws for a name not listed, so a toolchain that emits
  // another symbol type needs a new entry here.
  const std::map<std::string, std::uint64_t> types = {{"NOTYPE", 0},  {"OBJECT", 1}, {"FUNC", 2},
                                                      {"SECTION", 3}, {"FILE", 4},   {"TLS", 6}};
  const std::map<std::string, std::uint64_t> binds = {{"LOCAL", 0}, {"GLOBAL", 1}, {"WEAK", 2}};
  const std::map<std::string, std::uint64_t> vis = {
      {"DEFAULT", 0}, {"INTERNAL", 1}, {"HIDDEN", 2}, {"PROTECTED", 3}};
  std::regex table(R"(Symbol table '(\S+)' contains (\d+) entries)");
  std::regex entry(R"(^\s+(\d+): ([0-9a-f]+)\s+(\d+) (\w+)\s+(\w+)\s+(\w+)\s+(\w+))");
  int tables = 0;
  for (std::sregex_iterator t(s.begin(), s.end(), table), end; t != end; ++t, ++tables) {
    const std::string name = (*t)[1];
    SCOPED_TRACE(name);
    const std::uint64_t count = std::stoull((*t)[2]);
    // The entry size is fixed by the ELF class. A failed ASSERT returns from this helper only; the
    // calling test goes on with its next step.
    ASSERT_EQ(sec.at(name).entsize, bits == 64 ? 24u : 16u);
    ASSERT_EQ(sec.at(name).size, count * sec.at(name).entsize);
    // The stream starts right after the matched part of the title, so two reads bring it to the
    // first symbol.
    std::istringstream lines(s.substr(t->position() + t->length()));
    std::string line;
    std::getline(lines, line);  // the rest of the title line
    std::getline(lines, line);  // the column heads
    lay(bits == 64 ? "ELF64 symbol" : "ELF32 symbol", file, sec.at(name).offset);
    for (std::uint64_t i = 0; i < count; ++i) {
      ASSERT_TRUE(std::getline(lines, line));
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, entry)) << line;
      SCOPED_TRACE(line);
      // lay() already stands on entry 0; stepping there too would put each comparison one entry
      // off.
      if (i > 0) next();
      EXPECT_EQ(num("st_value"), std::stoull(m[2], nullptr, 16));
      EXPECT_EQ(num("st_size"), std::stoull(m[3]));
      const std::vector<std::uint64_t> info = parts("st_info");
      ASSERT_EQ(info.size(), 2u);
      // The binding is the high four bits of st_info and comes first, the type is the low four:
      // 0x12 reads as 1 and 2, GLOBAL and FUNC.
      EXPECT_EQ(info[0], binds.at(m[5]));
      EXPECT_EQ(info[1], types.at(m[4]));
      // Visibility takes only the low two bits of st_other.
      EXPECT_EQ(num("st_other") & 3, vis.at(m[6]));
      const std::string ndx = m[7];
      // UND and ABS are printed as words for the reserved indexes 0 and 0xFFF1. Other text must be
      // a decimal index, since std::stoull throws on a word such as COM.
      EXPECT_EQ(num("st_shndx"), ndx == "UND" ? 0u : ndx == "ABS" ? 0xFFF1u : std::stoull(ndx));
    }
    EXPECT_EQ(layout_.end, sec.at(name).offset + sec.at(name).size);
  }
  EXPECT_GE(tables, 1);
}

// " 0x0000000000000001 (NEEDED)  Shared library: [libc.so.6]", " 0x000000000000000c (INIT) 0x1000"
void ElfTables::expectDynamic(const std::string& file, int bits) {
  // The section is copied because the map is a temporary; a reference into it would dangle after
  // this statement.
  const Section dynamic = sections(file).at(".dynamic");
  const std::string d = sh("readelf -d -W " + file);
  // The third group is optional. INIT is followed by 0x1000 and is compared, while NEEDED is
  // followed by words, so only its tag is checked.
  std::regex entry(R"(\n\s*0x([0-9a-f]+) \((\w+)\)\s+(0x[0-9a-f]+|\d+)?)");
  lay(bits == 64 ? "ELF64 dynamic entry" : "ELF32 dynamic entry", file, dynamic.offset);
  int n = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), entry), end; it != end; ++it, ++n) {
    SCOPED_TRACE((*it)[0].str());
    if (n > 0) next();
    EXPECT_EQ(num("d_tag"), std::stoull((*it)[1], nullptr, 16));
    if ((*it)[3].matched) {
      EXPECT_EQ(num("d_un"), test::number((*it)[3]));
    }
  }
  // readelf states its own count, so a line that the pattern missed is noticed here.
  EXPECT_EQ(static_cast<std::uint64_t>(n),
            test::number(test::grab(d, R"(contains (\d+) entries)")));
  // The layout still stands on the last entry listed. Spare null entries can follow it in the
  // section, so the walk's end is not compared with the section's end.
  EXPECT_EQ(value("d_tag"), "0");  // DT_NULL ends the table
}

// "  GNU   0x00000014	NT_GNU_BUILD_ID (unique build ID bitstring)"
void ElfTables::expectNotes(const std::string& file) {
  const std::map<std::string, Section> sec = sections(file);
  const std::string n = sh("readelf -n -W " + file);
  const std::map<std::string, std::uint64_t> types = {
      {"NT_GNU_ABI_TAG", 1}, {"NT_GNU_BUILD_ID", 3}, {"NT_GNU_PROPERTY_TYPE_0", 5}};
  // The pattern starts at the title of a section and skips the line of column heads, so it takes
  // the first note of each section and no later ones.
  std::regex note(R"(notes found in: (\S+)\n.*\n\s+(\S+)\s+0x([0-9a-f]+)\s+(\w+))");
  int notes = 0;
  for (std::sregex_iterator it(n.begin(), n.end(), note), end; it != end; ++it, ++notes) {
    SCOPED_TRACE((*it)[1].str());
    const Section& s = sec.at((*it)[1]);
    lay("ELF note", file, s.offset);
    EXPECT_EQ(text("name"), (*it)[2].str());
    // n_namesz counts the terminating NUL: "GNU" has 3 letters and a size of 4.
    EXPECT_EQ(num("n_namesz"), (*it)[2].length() + 1);
    EXPECT_EQ(num("n_descsz"), std::stoull((*it)[3], nullptr, 16));
    EXPECT_EQ(num("n_type"), types.at((*it)[4]));
    EXPECT_EQ(layout_.end, s.offset + s.size);  // one note fills each section
  }
  EXPECT_GE(notes, 2);
}

// Notes whose name and desc are not multiples of 4 bytes (a SystemTap note's
// desc often is not): each is padded to 4, and the walk lands on the next
// one as readelf -n lists them ("odd1  0x00000003  NT_VERSION ...").
TEST_F(ElfTables, NoteWalkStepsOverPaddedNamesAndDescs) {
  BWX_NEED_TOOLS("clang", "readelf");
  // Each note has a 12-byte header. The first takes 12 + 8 + 4 = 24 bytes (name 5 and desc 3,
  // padded), the second 12 + 4 + 0 = 16, the third 12 + 8 + 8 = 28. The notes thus start at 0, 24
  // and 40 and end at 68; a walk that ignored the padding would miss the second.
  sh("printf '.section .note.test,\"a\",@note\\n.balign 4\\n"
     ".long 5, 3, 1\\n.asciz \"odd1\"\\n.balign 4\\n.byte 1,2,3\\n.balign 4\\n"
     ".long 3, 0, 2\\n.asciz \"Go\"\\n.balign 4\\n"
     ".long 8, 6, 3\\n.asciz \"stapsdt\"\\n.balign 4\\n.byte 1,2,3,4,5,6\\n.balign 4\\n' > n.s && "
     "clang -c n.s -o n.o");
  const Section s = sections("n.o").at(".note.test");
  const std::string n =
      sh("readelf -n -W n.o 2>/dev/null || true");  // it finds the stapsdt note too small
  // The two leading blanks and the tab after the size pick out the note lines and pass over titles
  // and column heads.
  std::regex note(R"(\n  (\S+)\s+0x([0-9a-f]+)\t)");
  int notes = 0;
  lay("ELF note", "n.o", s.offset);
  for (std::sregex_iterator it(n.begin(), n.end(), note), end; it != end; ++it, ++notes) {
    SCOPED_TRACE((*it)[1].str());
    if (notes > 0) next();
    EXPECT_EQ(text("name"), (*it)[1].str());
    EXPECT_EQ(num("n_namesz"), (*it)[1].length() + 1);
    EXPECT_EQ(num("n_descsz"), std::stoull((*it)[2], nullptr, 16));
  }
  EXPECT_EQ(notes, 3);
  EXPECT_EQ(layout_.end, s.offset + s.size);  // the last one ends with the section
}

TEST_F(ElfTables, Elf64SymbolsDynamicRelocationsAndNotesMatchReadelf) {
  BWX_NEED_TOOLS("clang", "readelf");
  // The call to puts in a shared library gives the program dynamic symbols and relocations, and
  // --build-id gives it a build ID note for expectNotes().
  sh("printf 'int g = 5; extern int puts(const char*);\\n"
     "int main(void){ puts(\"x\"); return g; }\\n' > m.c && clang -Wl,--build-id -o e64 m.c");
  expectSymbols("e64", 64);
  expectDynamic("e64", 64);
  expectNotes("e64");
  // "0000000000003fc0  0000000100000006 R_X86_64_GLOB_DAT  0000000000000000 __libc_start_main + 0"
  const std::map<std::string, Section> sec = sections("e64");
  const std::string r = sh("readelf -r -W e64");
  std::regex table(R"(Relocation section '(\S+)' at offset 0x([0-9a-f]+) contains (\d+) entr)");
  // The 16 digits of r_info are cut in half: the high 32 bits are the symbol index and the low 32
  // the type, so 0000000100000006 is symbol 1, type 6.
  std::regex entry(R"(^([0-9a-f]{16})\s+([0-9a-f]{8})([0-9a-f]{8})\s+\S+\s*(.*)$)");
  int tables = 0;
  for (std::sregex_iterator t(r.begin(), r.end(), table), end; t != end; ++t, ++tables) {
    SCOPED_TRACE((*t)[1].str());
    // Two listings, the section headers and the relocation title, must agree on where the table
    // starts.
    EXPECT_EQ(sec.at((*t)[1]).offset, std::stoull((*t)[2], nullptr, 16));
    std::istringstream lines(r.substr(t->position() + t->length()));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    lay("ELF64 relocation with addend", "e64", std::stoull((*t)[2], nullptr, 16));
    for (std::uint64_t i = 0; i < std::stoull((*t)[3]); ++i) {
      ASSERT_TRUE(std::getline(lines, line));
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, entry)) << line;
      SCOPED_TRACE(line);
      if (i > 0) next();
      EXPECT_EQ(num("r_offset"), std::stoull(m[1], nullptr, 16));
      EXPECT_EQ(num("ELF64_R_SYM(r_info)"), std::stoull(m[2], nullptr, 16));
      EXPECT_EQ(num("ELF64_R_TYPE(r_info)"), std::stoull(m[3], nullptr, 16));
      // The addend is the last word: "+ 0", or the value alone for RELATIVE.
      const std::string rest = m[4];
      // With no blank in the text, find_last_of returns npos, and npos + 1 wraps to 0, so the
      // whole text is taken.
      std::string addend = rest.substr(rest.find_last_of(' ') + 1);
      // The sign is printed apart from the digits: "sym - 4" gives the magnitude 4, which is
      // negated below to match the signed r_addend.
      const bool negative = rest.find(" - ") != std::string::npos;
      const long long want = static_cast<long long>(std::stoull(addend, nullptr, 16));
      EXPECT_EQ(static_cast<long long>(num("r_addend")), negative ? -want : want);
    }
  }
  EXPECT_GE(tables, 1);
}

// A 32-bit shared object: REL relocations, whose info packs the symbol
// and the type into one word.
TEST_F(ElfTables, Elf32SymbolsDynamicAndRelocationsMatchReadelf) {
  BWX_NEED_TOOLS("clang", "ld.lld", "readelf");
  // The undefined function and the exported variable leave work for the dynamic linker under
  // -fPIC. -nostdlib and lld avoid the need for 32-bit libraries and a separate cross linker.
  sh("printf 'extern int other(void); int value = 3;\\n"
     "int f(void){ return other() + value; }\\n' > l.c && "
     "clang --target=i386-linux-gnu -fPIC -shared -nostdlib -fuse-ld=lld -o l32.so l.c");
  expectSymbols("l32.so", 32);
  expectDynamic("l32.so", 32);
  // "00002234  00000201 R_386_GLOB_DAT  00000000   other"
  const std::map<std::string, Section> sec = sections("l32.so");
  const std::string r = sh("readelf -r -W l32.so");
  std::regex table(R"(Relocation section '(\S+)' at offset 0x([0-9a-f]+) contains (\d+) entr)");
  // In 32-bit files the type is the low byte of r_info and the symbol the upper 24 bits, so
  // 00000201 splits into 000002 and 01.
  std::regex entry(R"(^([0-9a-f]{8})\s+([0-9a-f]{6})([0-9a-f]{2}) )");
  // Entries are counted here, not tables, so a listing with titles but no relocations would still
  // fail at the end.
  int relocations = 0;
  for (std::sregex_iterator t(r.begin(), r.end(), table), end; t != end; ++t) {
    std::istringstream lines(r.substr(t->position() + t->length()));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    lay("ELF32 relocation", "l32.so", std::stoull((*t)[2], nullptr, 16));
    for (std::uint64_t i = 0; i < std::stoull((*t)[3]); ++i, ++relocations) {
      ASSERT_TRUE(std::getline(lines, line));
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, entry)) << line;
      SCOPED_TRACE(line);
      if (i > 0) next();
      EXPECT_EQ(num("r_offset"), std::stoull(m[1], nullptr, 16));
      const std::vector<std::uint64_t> info = parts("r_info");
      ASSERT_EQ(info.size(), 2u);
      EXPECT_EQ(info[0], std::stoull(m[2], nullptr, 16));
      EXPECT_EQ(info[1], std::stoull(m[3], nullptr, 16));
    }
    // The walk started at the offset in readelf's title, so ending where the section header says
    // checks both the start and the 8-byte step.
    EXPECT_EQ(layout_.end, sec.at((*t)[1]).offset + sec.at((*t)[1]).size);
  }
  EXPECT_GE(relocations, 1);
}

}  // namespace
}  // namespace bwx
