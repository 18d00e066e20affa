// Executable and object formats, made by clang and its linker, held
// against readelf, objdump, llvm-readobj and wasm-objdump.

#include "format_fixture.h"

namespace bwx {
namespace {

// Builds small binaries with real toolchains, lays a header layout over each and compares the
// decoded fields with the listing of an independent dump tool. lay() picks a layout, a file and an
// offset; num(), value(), text() and viewText() then read fields by caption, and layout_.base and
// layout_.end give the span covered. Reads refer to the latest lay() or next(), so counts and
// offsets needed later are saved in locals before the layout changes. Those saved values place and
// bound the walk over the tables that follow. The ELF and PE walks are member functions because
// two images of each kind go through them.
class Executables : public test::FormatTest {
 protected:
  // The file header, every program header and every section header of an
  // ELF file of the class (32 or 64), walked with Ctrl-PgDn, against readelf.
  void expectElfMatchesReadelf(const std::string& file, int bits);
  // The PE headers of an image from lld-link against objdump -x.
  void expectPeMatchesObjdump(const std::string& file, bool plus);
};

// Takes little-endian x86 files: e_machine has to be 3 for 32 bits or 0x3E for 64. A file type
// other than EXEC, DYN or REL makes types.at() throw, which fails the test.
void Executables::expectElfMatchesReadelf(const std::string& file, int bits) {
  const std::string prefix = "ELF" + std::to_string(bits) + " ";
  // Entry sizes fixed by the ELF class. They are the expected e_phentsize and e_shentsize and also
  // the stride of the walks: with phoff 64 in a 64-bit file, entry 2 must start at 64 + 2 * 56 =
  // 176.
  const FileOffset phentsize = bits == 32 ? 32 : 56, shentsize = bits == 32 ? 40 : 64;
  const std::string h = sh("readelf -h -W " + file);
  lay(prefix + "file header", file);
  // The header was laid at offset 0, so its end is also its size.
  EXPECT_EQ(layout_.end, bits == 32 ? 52u : 64u);
  EXPECT_EQ(num("EI_CLASS"), bits == 32 ? 1u : 2u);
  EXPECT_EQ(num("EI_DATA"), 1u);  // little endian
  EXPECT_NE(h.find("little endian"), std::string::npos);
  const std::map<std::string, std::uint64_t> types = {{"EXEC", 2}, {"DYN", 3}, {"REL", 1}};
  // The pattern stops at the first word, so "DYN (Position-Independent Executable file)" gives
  // "DYN".
  EXPECT_EQ(num("e_type"), types.at(test::grab(h, R"(Type:\s+(\w+))")));
  EXPECT_EQ(num("e_machine"), bits == 32 ? 3u : 0x3Eu);
  EXPECT_EQ(num("e_entry"), test::number(test::grab(h, R"(Entry point address:\s+(\S+))")));
  // Saved here because the lay() of the program headers replaces the file header that these come
  // from.
  const std::uint64_t phoff = num("e_phoff"), shoff = num("e_shoff");
  const std::uint64_t phnum = num("e_phnum"), shnum = num("e_shnum");
  EXPECT_EQ(phoff, test::number(test::grab(h, R"(Start of program headers:\s+(\d+))")));
  EXPECT_EQ(shoff, test::number(test::grab(h, R"(Start of section headers:\s+(\d+))")));
  EXPECT_EQ(phnum, test::number(test::grab(h, R"(Number of program headers:\s+(\d+))")));
  EXPECT_EQ(shnum, test::number(test::grab(h, R"(Number of section headers:\s+(\d+))")));
  EXPECT_EQ(num("e_phentsize"), phentsize);
  EXPECT_EQ(num("e_shentsize"), shentsize);
  EXPECT_EQ(num("e_shstrndx"), test::number(test::grab(h, R"(string table index:\s+(\d+))")));

  // "  LOAD  0x000160 0x00401160 0x00401160 0x0000d 0x0000d R E 0x1000"
  std::istringstream ph(sh("readelf -l -W " + file + " | grep -E '^  [A-Z_]+ +0x'"));
  // The grep keeps rows whose name is followed by a hex offset, which drops the column headings
  // and the interpreter path printed under INTERP.
  std::string type, offset, vaddr, paddr, filesz, memsz;
  lay(prefix + "program header", file, static_cast<FileOffset>(phoff));
  for (std::uint64_t i = 0; i < phnum; ++i) {
    SCOPED_TRACE(i);
    // Stops if readelf lists fewer entries than e_phnum; going on would compare leftovers of the
    // row before.
    ASSERT_TRUE(ph >> type >> offset >> vaddr >> paddr >> filesz >> memsz);
    std::string rest;
    // The flags are padded with spaces ("R E", "RW "), so they can't be read as a fixed number of
    // words. The rest of the row is kept whole, and this also puts the stream at the start of the
    // next row.
    std::getline(ph, rest);
    // lay() already stands on entry 0, so the first step comes with entry 1.
    if (i > 0) next();
    EXPECT_EQ(layout_.base, phoff + phentsize * i);
    EXPECT_EQ(num("p_offset"), test::number(offset));
    EXPECT_EQ(num("p_vaddr"), test::number(vaddr));
    EXPECT_EQ(num("p_paddr"), test::number(paddr));
    EXPECT_EQ(num("p_filesz"), test::number(filesz));
    EXPECT_EQ(num("p_memsz"), test::number(memsz));
    // The alignment is what follows the last space: " R E 0x1000" gives "0x1000".
    EXPECT_EQ(num("p_align"), test::number(rest.substr(rest.rfind(' ') + 1)));
    // The flags named by their bits: readelf's R, W and E.
    std::string names;
    // Searching the whole rest is enough, as the alignment behind the flags is lower-case hex and
    // can't supply an R, W or E. " R E 0x1000" builds " PF_R PF_X"; the order of the three tests
    // is the order expected in the view.
    if (rest.find('R') != std::string::npos) names += " PF_R";
    if (rest.find('W') != std::string::npos) names += " PF_W";
    if (rest.find('E') != std::string::npos) names += " PF_X";
    // Skips eight characters, as many as a 32-bit flag word has hex digits, and leaves the names
    // with their leading spaces.
    EXPECT_EQ(viewText("p_flags").substr(8), names);
  }

  // "  [ 4] .text  PROGBITS  00401160 000160 00000d 00  AX  0   0 16"
  std::istringstream sections(sh("readelf -S -W " + file + " | sed -n 's/^  \\[ *[0-9]*\\] //p'"));
  // The sed above strips the "[ 4] " index, whose padding would otherwise split into one word or
  // two depending on the number, and drops lines without an index.
  lay(prefix + "section header", file, static_cast<FileOffset>(shoff));
  const std::map<std::string, std::uint64_t> sectionTypes = {
      {"NULL", 0}, {"PROGBITS", 1}, {"SYMTAB", 2}, {"STRTAB", 3},
      {"RELA", 4}, {"NOTE", 7},     {"NOBITS", 8}};
  std::string line;
  std::uint64_t i = 0;
  // Runs over readelf's lines, not up to shnum, so that i is an independent count to hold against
  // e_shnum afterwards.
  for (; std::getline(sections, line); ++i) {
    SCOPED_TRACE(line);
    if (i > 0) next();
    // The NULL section has no name: its line starts with its type.
    std::istringstream f(line);
    std::string name, stype, addr, off, size;
    ASSERT_TRUE(f >> name);
    if (i == 0) {
      stype = name;
    } else {
      ASSERT_TRUE(f >> stype);
    }
    ASSERT_TRUE(f >> addr >> off >> size);
    // readelf prints these columns in hex without 0x, so the base has to be given: "00401160"
    // would otherwise be read as decimal.
    EXPECT_EQ(num("sh_addr"), std::stoull(addr, nullptr, 16));
    EXPECT_EQ(num("sh_offset"), std::stoull(off, nullptr, 16));
    EXPECT_EQ(num("sh_size"), std::stoull(size, nullptr, 16));
    // A type outside the map still has its address, offset and size compared above.
    if (sectionTypes.count(stype)) {
      EXPECT_EQ(num("sh_type"), sectionTypes.at(stype));
    }
  }
  EXPECT_EQ(i, shnum);
  // After the last next() the layout covers the last header, so its end is the end of the whole
  // table.
  EXPECT_EQ(layout_.end, shoff + shentsize * shnum);
}

// A static 32-bit program without a C library.
TEST_F(Executables, Elf32HeadersMatchReadelf) {
  BWX_NEED_TOOLS("clang", "ld.lld", "readelf");
  // -nostdlib leaves out the startup code, so the source defines _start itself. It loops because
  // nothing called it that it could return to.
  sh("printf 'void _start(void){for(;;);}\\n' > s.c && "
     "clang --target=i386-linux-gnu -nostdlib -static -fuse-ld=lld -o e32 s.c");
  expectElfMatchesReadelf("e32", 32);
}

// A program linked against the C library, and the committed sample that
// the end-to-end tests open: every address and offset is one 64-bit row.
TEST_F(Executables, Elf64HeadersMatchReadelf) {
  BWX_NEED_TOOLS("clang", "readelf");
  sh("printf 'int main(void){return 0;}\\n' > m.c && clang -o e64 m.c");
  {
    // The block ends this trace before the second file is checked, so a failure there names
    // sample.bin alone.
    SCOPED_TRACE("e64");
    expectElfMatchesReadelf("e64", 64);
  }
  SCOPED_TRACE("sample.bin");
  // The sample goes through the same checks, so a replacement must also be a little-endian x86-64
  // file.
  expectElfMatchesReadelf(BWX_SOURCE_DIR "/samples/sample.bin", 64);
}

// Follows the chain of headers: e_lfanew gives the PE signature, the optional header starts 24
// bytes behind it, and the section table starts SizeOfOptionalHeader bytes further on.
void Executables::expectPeMatchesObjdump(const std::string& file, bool plus) {
  const std::string x = sh("objdump -x " + file);
  // Reads a hex number from objdump's text. The name must start a line, so it can't match in the
  // middle of another row; "SectionAlignment  00001000" gives 4096.
  auto field = [&](const char* name) {
    return std::stoull(test::grab(x, std::string("\\n") + name + R"(\s+([0-9a-fA-F]+))"), nullptr,
                       16);
  };
  lay("MS-DOS MZ header", file);
  EXPECT_EQ(value("e_magic"), "MZ");
  const FileOffset pe = static_cast<FileOffset>(num("e_lfanew"));
  // The length is given because a string built from the bare literal would end at its first zero
  // byte.
  EXPECT_EQ(test::readFile(path(file)).substr(pe, 4), std::string("PE\0\0", 4));

  // The layout starts at the signature: 4 bytes of it and 20 of file header make the 24 added
  // below.
  lay("PE file header", file, pe);
  EXPECT_EQ(num("Machine"), plus ? 0x8664u : 0x14Cu);
  EXPECT_EQ(num("Characteristics"),
            std::stoull(test::grab(x, R"(Characteristics 0x([0-9a-f]+))"), nullptr, 16));
  // Compared as text, so both sides must write the time in the same zone; the test sets TZ to UTC
  // before it calls this.
  EXPECT_EQ(value("TimeDateStamp"), test::grab(x, R"(Time/Date\s+([^\n]+))"));
  const std::uint64_t sections = num("NumberOfSections");
  const std::uint64_t optSize = num("SizeOfOptionalHeader");

  lay(plus ? "PE optional header PE32+" : "PE optional header PE32", file, pe + 24);
  // The span depends on the number of data directories: with the usual 16 it is 224 bytes for PE32
  // and 240 for PE32+.
  EXPECT_EQ(layout_.end - layout_.base, optSize);
  EXPECT_EQ(num("Magic"), field("Magic"));
  EXPECT_NE(x.find(plus ? "(PE32+)" : "(PE32)"), std::string::npos);
  EXPECT_EQ(num("AddressOfEntryPoint"), field("AddressOfEntryPoint"));
  EXPECT_EQ(num("ImageBase"), field("ImageBase"));
  if (plus) {
    // Compared as text to show that the base is one row of sixteen digits and not two 32-bit
    // halves.
    EXPECT_EQ(value("ImageBase"), "0000000180000000");
  }
  EXPECT_EQ(num("SectionAlignment"), field("SectionAlignment"));
  EXPECT_EQ(num("FileAlignment"), field("FileAlignment"));
  EXPECT_EQ(num("SizeOfImage"), field("SizeOfImage"));
  EXPECT_EQ(num("Subsystem"), field("Subsystem"));
  EXPECT_EQ(num("DllCharacteristics"), field("DllCharacteristics"));
  EXPECT_EQ(num("SizeOfStackReserve"), field("SizeOfStackReserve"));
  EXPECT_EQ(num("SizeOfHeapCommit"), field("SizeOfHeapCommit"));
  EXPECT_EQ(num("NumberOfRvaAndSizes"), field("NumberOfRvaAndSizes"));

  // "  0 .text  00000007  00401000  00401000  00000200  2**2"
  lay("PE section header", file, static_cast<FileOffset>(pe + 24 + optSize));
  // Keeps the rows that start with an index; the line of section flags under each one is dropped.
  std::istringstream table(sh("objdump -h " + file + " | grep -E '^ +[0-9]+ '"));
  for (std::uint64_t i = 0; i < sections; ++i) {
    std::string idx, name, size, vma, lma, off;
    ASSERT_TRUE(table >> idx >> name >> size >> vma >> lma >> off);
    std::string rest;
    // Eats the alignment ("2**2"), so the next read starts at the next row's index.
    std::getline(table, rest);
    if (i > 0) next();
    EXPECT_EQ(text("Name"), name);
    EXPECT_EQ(num("VirtualSize"), std::stoull(size, nullptr, 16));
    // The header holds an address relative to the image base, objdump prints the sum: 0x1000 +
    // 0x400000 = 0x401000. The base comes from objdump's text because the optional header is no
    // longer laid.
    EXPECT_EQ(num("VirtualAddress") + field("ImageBase"), std::stoull(vma, nullptr, 16));
    EXPECT_EQ(num("PointerToRawData"), std::stoull(off, nullptr, 16));
  }
}

// Images linked by lld-link for i386 (PE32) and x86-64 (PE32+, whose
// image base and stack and heap sizes are 64-bit rows); the image base
// of the PE32+ one is set above 4 GiB so that its high half shows.
TEST_F(Executables, PeHeadersMatchObjdump) {
  BWX_NEED_TOOLS("clang", "lld-link", "objdump");
  ::setenv("TZ", "UTC", 1);
  // With its own entry point and no default libraries, a single function links into a complete
  // image without a Windows SDK.
  sh("printf 'int start(void){return 0;}\\n' > p.c && "
     "clang --target=i686-pc-windows-msvc -c p.c -o p32.obj && "
     "lld-link -entry:start -subsystem:console -nodefaultlib -out:p32.exe p32.obj >/dev/null && "
     "clang --target=x86_64-pc-windows-msvc -c p.c -o p64.obj && "
     "lld-link -entry:start -subsystem:console -nodefaultlib -base:0x180000000 -out:p64.exe "
     "p64.obj >/dev/null");
  {
    SCOPED_TRACE("PE32");
    expectPeMatchesObjdump("p32.exe", false);
  }
  SCOPED_TRACE("PE32+");
  expectPeMatchesObjdump("p64.exe", true);
}

// Mach-O objects from clang's integrated assembler: the header and its
// load commands, walked with Ctrl-PgDn by each command's size.
TEST_F(Executables, MachOHeaderAndLoadCommandsMatchLlvmReadobj) {
  BWX_NEED_TOOLS("clang", "llvm-readobj", "llvm-objdump");
  struct Case {
    const char* target;
    const char* title;
    FileOffset headerSize;
  };
  // The 64-bit header has one more 32-bit word, a reserved one: 8 * 4 = 32 bytes against 7 * 4 =
  // 28. Objects are enough here, so no Mach-O linker or SDK is needed.
  for (const Case& c : {Case{"i386-apple-macos10.6", "Mach-O 32-bit header", 28},
                        Case{"x86_64-apple-macos11", "Mach-O 64-bit header", 32}}) {
    SCOPED_TRACE(c.title);
    sh(std::string("printf 'int main(void){return 0;}\\n' > m.c && clang --target=") + c.target +
       " -c m.c -o m.o");
    const std::string h = sh("llvm-readobj --file-headers m.o");
    lay(c.title, "m.o");
    EXPECT_EQ(layout_.end, c.headerSize);
    // llvm-readobj prints a name and then the number in parentheses, as in "X86-64 (0x1000007)";
    // the patterns skip the name and take the number.
    EXPECT_EQ(num("magic"), test::number(test::grab(h, R"(Magic: \S+ \((0x[0-9A-F]+)\))")));
    EXPECT_EQ(num("cputype"), test::number(test::grab(h, R"(CpuType: \S+ \((0x[0-9A-F]+)\))")));
    EXPECT_EQ(num("cpusubtype"),
              test::number(test::grab(h, R"(CpuSubType: \S+ \((0x[0-9A-F]+)\))")));
    EXPECT_EQ(num("filetype"), test::number(test::grab(h, R"(FileType: \S+ \((0x[0-9A-F]+)\))")));
    const std::uint64_t ncmds = num("ncmds");
    EXPECT_EQ(ncmds, test::number(test::grab(h, R"(NumOfLoadCommands: (\d+))")));
    const std::uint64_t sizeofcmds = num("sizeofcmds");
    EXPECT_EQ(sizeofcmds, test::number(test::grab(h, R"(SizeOfLoadCommands: (\d+))")));
    EXPECT_EQ(num("flags"), test::number(test::grab(h, R"(Flags \[ \((0x[0-9A-F]+)\))")));

    // One cmdsize line is left per load command, in file order.
    std::istringstream cmds(
        sh("llvm-objdump --macho --private-headers m.o | grep -E '^ +cmdsize '"));
    lay("Mach-O load command", "m.o", c.headerSize);
    for (std::uint64_t i = 0; i < ncmds; ++i) {
      std::string word, size;
      ASSERT_TRUE(cmds >> word >> size);
      if (i > 0) next();
      EXPECT_EQ(num("cmdsize"), std::stoull(size));
      // The span must agree with the command's own size, or the next step would land inside a
      // command or beyond its successor.
      EXPECT_EQ(layout_.end - layout_.base, std::stoull(size));
    }
    // The sizes of the single commands must add up to sizeofcmds, counted from the end of the
    // header.
    EXPECT_EQ(layout_.end, c.headerSize + sizeofcmds);
  }
}

// A class compiled by javac, against javap's reading of it.
TEST_F(Executables, JavaClassHeaderMatchesJavap) {
  BWX_NEED_TOOLS("javac", "javap");
  // javac wants a public class in a file of the same name.
  tmp_.write("Hello.java",
             "public class Hello { public static void main(String[] a) { "
             "System.out.println(\"hi\"); } }\n");
  sh("javac Hello.java");
  // "  minor version: 0", "  major version: 61", then "   #29 = Utf8  ..." as the last entry.
  const std::string v = sh("javap -v Hello.class");
  lay("Java class file header", "Hello.class");
  // Magic 4, minor version 2, major version 2 and constant pool count 2 bytes.
  EXPECT_EQ(layout_.end, 10u);
  EXPECT_EQ(value("magic"), "CAFEBABE");
  EXPECT_EQ(num("minor_version"), std::stoull(test::grab(v, R"(minor version: (\d+))")));
  EXPECT_EQ(num("major_version"), std::stoull(test::grab(v, R"(major version: (\d+))")));
  // The count is one more than the highest index (no long or double here).
  std::uint64_t last = 0;
  // Anchored to the line start and to " = ", so references to other entries further along a line
  // don't count. If the highest index is 29, the count must be 30. A long or double takes two
  // indexes, so one in last place would break this rule.
  std::regex entry(R"(\n +#(\d+) = )");
  for (std::sregex_iterator it(v.begin(), v.end(), entry), end; it != end; ++it) {
    last = std::max<std::uint64_t>(last, std::stoull((*it)[1]));
  }
  // Fails if the pattern found no entries and last is still 0.
  EXPECT_GT(last, 10u);
  EXPECT_EQ(num("constant_pool_count"), last + 1);
}

// Modules from wat2wasm: the header and each section, walked by size. A
// section of 128 bytes or more has a size of two LEB128 bytes.
TEST_F(Executables, WebAssemblySectionsMatchWasmObjdump) {
  BWX_NEED_TOOLS("wat2wasm", "wasm-objdump");
  // Makes the data section 307 bytes long: 1 for the segment count, 1 for the flag, 3 for the
  // offset expression, 2 for the length and 300 of data. Its size is written B3 02, that is 0x33 +
  // 2 * 128.
  const std::string big(300, 'x');
  for (const std::string& wat :
       {std::string("(module (func (export \"f\") (result i32) i32.const 7))"),
        "(module (memory 1) (data (i32.const 0) \"" + big + "\") (func (export \"g\")))"}) {
    SCOPED_TRACE(wat.substr(0, 40));
    sh("printf '%s' '" + wat + "' > w.wat && wat2wasm w.wat -o w.wasm");
    lay("WebAssembly module header", "w.wasm");
    EXPECT_EQ(value("magic"), "0061736D");
    EXPECT_EQ(num("version"),
              test::number(test::grab(sh("wasm-objdump -h w.wasm"), R"(format wasm (0x\d+))")));
    // "     Type start=0x0000000a end=0x0000000f (size=0x00000005) count: 1"
    std::istringstream list(sh("wasm-objdump -h w.wasm | grep start="));
    const std::map<std::string, std::uint64_t> ids = {
        {"Type", 1},   {"Import", 2}, {"Function", 3}, {"Memory", 5},
        {"Export", 7}, {"Code", 10},  {"Data", 11},    {"DataCount", 12}};
    std::string line;
    int sections = 0;
    for (int i = 0; std::getline(list, line); ++i, ++sections) {
      SCOPED_TRACE(line);
      std::string name = test::grab(line, R"((\w+) start=)");
      std::uint64_t start = test::number(test::grab(line, R"(start=(0x[0-9a-f]+))"));
      if (i == 0) {
        // The first section follows the 8 bytes of magic and version; later ones are reached with
        // next().
        lay("WebAssembly section header", "w.wasm", 8);
      } else {
        next();
      }
      // wasm-objdump's start is that of the contents, behind the id and size bytes: for the first
      // section 8 + 1 + 1 = 0x0a. A size of two bytes moves it one further, so a wrongly measured
      // LEB128 shows here.
      EXPECT_EQ(at("contents"), start);
      EXPECT_EQ(num("size"), test::number(test::grab(line, R"(size=(0x[0-9a-f]+))")));
      // Checked before at(), so that an unlisted section is reported by name instead of as an
      // exception.
      ASSERT_TRUE(ids.count(name)) << name;
      EXPECT_EQ(num("id"), ids.at(name));
    }
    // An empty listing would skip the loop and all its checks.
    EXPECT_GE(sections, 3);
  }
}

}  // namespace
}  // namespace bwx
