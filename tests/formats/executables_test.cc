// Executable and object formats, made by clang and its linker, held
// against readelf, objdump, llvm-readobj and wasm-objdump.

#include "format_fixture.h"

namespace bwx {
namespace {

class Executables : public test::FormatTest {};

// A static 32-bit program without a C library: its file header, every
// program header and every section header, walked with Ctrl-PgDn.
TEST_F(Executables, Elf32HeadersMatchReadelf) {
  BWX_NEED_TOOLS("clang", "ld.lld", "readelf");
  sh("printf 'void _start(void){for(;;);}\\n' > s.c && "
     "clang --target=i386-linux-gnu -nostdlib -static -fuse-ld=lld -o e32 s.c");
  const std::string h = sh("readelf -h -W e32");
  lay("ELF32 file header", "e32");
  EXPECT_EQ(layout_.end, 52u);
  EXPECT_EQ(num("EI_CLASS"), 1u);
  EXPECT_EQ(num("e_type"), 2u);  // EXEC
  EXPECT_EQ(num("e_machine"), 3u);  // Intel 80386
  EXPECT_EQ(num("e_entry"), test::number(test::grab(h, R"(Entry point address:\s+(\S+))")));
  const std::uint64_t phoff = num("e_phoff"), shoff = num("e_shoff");
  const std::uint64_t phnum = num("e_phnum"), shnum = num("e_shnum");
  EXPECT_EQ(phoff, test::number(test::grab(h, R"(Start of program headers:\s+(\d+))")));
  EXPECT_EQ(shoff, test::number(test::grab(h, R"(Start of section headers:\s+(\d+))")));
  EXPECT_EQ(phnum, test::number(test::grab(h, R"(Number of program headers:\s+(\d+))")));
  EXPECT_EQ(shnum, test::number(test::grab(h, R"(Number of section headers:\s+(\d+))")));
  EXPECT_EQ(num("e_shstrndx"), test::number(test::grab(h, R"(string table index:\s+(\d+))")));

  // Program headers: "  LOAD  0x000160 0x00401160 0x00401160 0x0000d 0x0000d R E 0x1000".
  std::istringstream ph(sh("readelf -l -W e32 | grep -E '^  [A-Z_]+ +0x'"));
  std::string type, offset, vaddr, paddr, filesz, memsz;
  lay("ELF32 program header", "e32", static_cast<FileOffset>(phoff));
  for (std::uint64_t i = 0; i < phnum; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(ph >> type >> offset >> vaddr >> paddr >> filesz >> memsz);
    std::string rest;
    std::getline(ph, rest);
    if (i > 0) next();
    EXPECT_EQ(layout_.base, phoff + 32 * i);
    EXPECT_EQ(num("p_offset"), test::number(offset));
    EXPECT_EQ(num("p_vaddr"), test::number(vaddr));
    EXPECT_EQ(num("p_paddr"), test::number(paddr));
    EXPECT_EQ(num("p_filesz"), test::number(filesz));
    EXPECT_EQ(num("p_memsz"), test::number(memsz));
    // The flags' last three bits are R, W and X.
    const std::string flags = value("p_flags");
    EXPECT_EQ(flags.substr(29), std::string(rest.find('R') != std::string::npos ? "1" : "0") +
                                    (rest.find('W') != std::string::npos ? "1" : "0") +
                                    (rest.find('E') != std::string::npos ? "1" : "0"));
  }

  // Section headers: "  [ 4] .text  PROGBITS  00401160 000160 00000d 00  AX  0   0 16".
  std::istringstream sections(sh("readelf -S -W e32 | sed -n 's/^  \\[ *[0-9]*\\] //p'"));
  lay("ELF32 section header", "e32", static_cast<FileOffset>(shoff));
  std::string line;
  for (std::uint64_t i = 0; std::getline(sections, line); ++i) {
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
    EXPECT_EQ(num("sh_addr"), std::stoull(addr, nullptr, 16));
    EXPECT_EQ(num("sh_offset"), std::stoull(off, nullptr, 16));
    EXPECT_EQ(num("sh_size"), std::stoull(size, nullptr, 16));
    const std::map<std::string, std::uint64_t> types = {{"NULL", 0}, {"PROGBITS", 1}, {"SYMTAB", 2},
                                                        {"STRTAB", 3}, {"NOTE", 7}};
    if (types.count(stype)) {
      EXPECT_EQ(num("sh_type"), types.at(stype));
    }
  }
  EXPECT_EQ(layout_.end, shoff + 40 * shnum);
}

// A PE32 image linked by lld-link: the MZ header leads to the COFF header,
// then the optional header and the section table.
TEST_F(Executables, Pe32HeadersMatchObjdump) {
  BWX_NEED_TOOLS("clang", "lld-link", "objdump");
  sh("printf 'int start(void){return 0;}\\n' > p.c && "
     "clang --target=i686-pc-windows-msvc -c p.c -o p.obj && "
     "lld-link -entry:start -subsystem:console -nodefaultlib -out:p.exe p.obj >/dev/null");
  const std::string x = sh("objdump -x p.exe");
  auto field = [&](const char* name) {
    return std::stoull(test::grab(x, std::string("\\n") + name + R"(\s+([0-9a-fA-F]+))"), nullptr, 16);
  };
  lay("MS-DOS MZ header", "p.exe");
  EXPECT_EQ(value("e_magic"), "MZ");
  const FileOffset pe = static_cast<FileOffset>(num("e_lfanew"));
  EXPECT_EQ(test::readFile(path("p.exe")).substr(pe, 4), std::string("PE\0\0", 4));

  lay("PE file header", "p.exe", pe);
  EXPECT_EQ(num("Machine"), 0x14Cu);
  EXPECT_EQ(num("Characteristics"), std::stoull(test::grab(x, R"(Characteristics 0x([0-9a-f]+))"), nullptr, 16));
  const std::uint64_t sections = num("NumberOfSections");
  const std::uint64_t optSize = num("SizeOfOptHeader");

  lay("PE optional header PE32", "p.exe", pe + 24);
  EXPECT_EQ(layout_.end - layout_.base, optSize);
  EXPECT_EQ(num("Magic"), 0x10Bu);
  EXPECT_EQ(num("AddressOfEntry"), field("AddressOfEntryPoint"));
  EXPECT_EQ(num("ImageBase"), field("ImageBase"));
  EXPECT_EQ(num("SectionAlignment"), field("SectionAlignment"));
  EXPECT_EQ(num("FileAlignment"), field("FileAlignment"));
  EXPECT_EQ(num("SizeOfImage"), field("SizeOfImage"));
  EXPECT_EQ(num("Subsystem"), field("Subsystem"));
  EXPECT_EQ(num("SizeOfStackRes"), field("SizeOfStackReserve"));
  EXPECT_EQ(num("NumberOfRvaAndSz"), field("NumberOfRvaAndSizes"));

  // "  0 .text  00000007  00401000  00401000  00000200  2**2"
  lay("PE section header", "p.exe", static_cast<FileOffset>(pe + 24 + optSize));
  std::istringstream table(sh("objdump -h p.exe | grep -E '^ +[0-9]+ '"));
  for (std::uint64_t i = 0; i < sections; ++i) {
    std::string idx, name, size, vma, lma, off;
    ASSERT_TRUE(table >> idx >> name >> size >> vma >> lma >> off);
    std::string rest;
    std::getline(table, rest);
    if (i > 0) next();
    EXPECT_EQ(text("Name"), name);
    EXPECT_EQ(num("VirtualSize"), std::stoull(size, nullptr, 16));
    EXPECT_EQ(num("VirtualAddress") + field("ImageBase"), std::stoull(vma, nullptr, 16));
    EXPECT_EQ(num("PointerToRawData"), std::stoull(off, nullptr, 16));
  }
}

// A Mach-O object from clang's integrated assembler: the header and its
// load commands, walked with Ctrl-PgDn by each command's size.
TEST_F(Executables, MachOHeaderAndLoadCommandsMatchLlvmReadobj) {
  BWX_NEED_TOOLS("clang", "llvm-readobj", "llvm-objdump");
  sh("printf 'int main(void){return 0;}\\n' > m.c && clang --target=x86_64-apple-macos11 -c m.c -o m.o");
  const std::string h = sh("llvm-readobj --file-headers m.o");
  lay("Mach-O 64-bit header", "m.o");
  EXPECT_EQ(num("magic"), test::number(test::grab(h, R"(Magic: \S+ \((0x[0-9A-F]+)\))")));
  EXPECT_EQ(num("cputype"), test::number(test::grab(h, R"(CpuType: \S+ \((0x[0-9A-F]+)\))")));
  EXPECT_EQ(num("filetype"), test::number(test::grab(h, R"(FileType: \S+ \((0x[0-9A-F]+)\))")));
  const std::uint64_t ncmds = num("ncmds");
  EXPECT_EQ(ncmds, test::number(test::grab(h, R"(NumOfLoadCommands: (\d+))")));
  EXPECT_EQ(num("sizeofcmds"), test::number(test::grab(h, R"(SizeOfLoadCommands: (\d+))")));
  EXPECT_EQ(num("flags"), test::number(test::grab(h, R"(Flags \[ \((0x[0-9A-F]+)\))")));

  std::istringstream cmds(sh("llvm-objdump --macho --private-headers m.o | grep -E '^ +cmdsize '"));
  lay("Mach-O load command", "m.o", 32);
  for (std::uint64_t i = 0; i < ncmds; ++i) {
    std::string word, size;
    ASSERT_TRUE(cmds >> word >> size);
    if (i > 0) next();
    EXPECT_EQ(num("cmdsize"), std::stoull(size));
    EXPECT_EQ(layout_.end - layout_.base, std::stoull(size));
  }
}

// A module from wat2wasm: the header and each section, walked by size.
TEST_F(Executables, WebAssemblySectionsMatchWasmObjdump) {
  BWX_NEED_TOOLS("wat2wasm", "wasm-objdump");
  sh("printf '(module (func (export \"f\") (result i32) i32.const 7))' > w.wat && wat2wasm w.wat -o w.wasm");
  lay("WebAssembly module header", "w.wasm");
  EXPECT_EQ(value("magic"), "0061736D");
  EXPECT_EQ(num("version"), test::number(test::grab(sh("wasm-objdump -h w.wasm"), R"(format wasm (0x\d+))")));
  // "     Type start=0x0000000a end=0x0000000f (size=0x00000005) count: 1"
  std::istringstream list(sh("wasm-objdump -h w.wasm | grep start="));
  const std::map<std::string, std::uint64_t> ids = {{"Type", 1}, {"Import", 2}, {"Function", 3},
                                                    {"Export", 7}, {"Code", 10}, {"Data", 11}};
  std::string line;
  for (int i = 0; std::getline(list, line); ++i) {
    SCOPED_TRACE(line);
    std::string name = test::grab(line, R"((\w+) start=)");
    std::uint64_t start = test::number(test::grab(line, R"(start=(0x[0-9a-f]+))"));
    if (i == 0) {
      lay("WebAssembly section header", "w.wasm", 8);
    } else {
      next();
    }
    EXPECT_EQ(at("contents"), start);
    EXPECT_EQ(num("size"), test::number(test::grab(line, R"(size=(0x[0-9a-f]+))")));
    ASSERT_TRUE(ids.count(name)) << name;
    EXPECT_EQ(num("id"), ids.at(name));
  }
}

}  // namespace
}  // namespace bwx
