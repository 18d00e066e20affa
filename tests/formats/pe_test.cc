// The directories a PE image reaches from its data directory (imports,
// exports, debug entries) in a DLL linked by lld-link against an import
// library from llvm-dlltool, and the COFF header of an object file,
// against objdump -p and llvm-readobj.

#include "format_fixture.h"

namespace bwx {
namespace {

class PeDirectories : public test::FormatTest {
 protected:
  // A relative virtual address as a file offset, by objdump's section table:
  // "  1 .rdata  000000f8  0000000180002000  0000000180002000  00000600  2**4"
  FileOffset fileOffset(const std::string& headers, std::uint64_t imageBase, std::uint64_t rva) {
    std::regex section(R"(\n\s+\d+ \S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+))");
    for (std::sregex_iterator it(headers.begin(), headers.end(), section), end; it != end; ++it) {
      const std::uint64_t size = std::stoull((*it)[1], nullptr, 16);
      const std::uint64_t va = std::stoull((*it)[2], nullptr, 16) - imageBase;
      if (rva >= va && rva < va + size) return rva - va + std::stoull((*it)[3], nullptr, 16);
    }
    ADD_FAILURE() << "no section holds " << rva;
    return 0;
  }
};

TEST_F(PeDirectories, ImportsExportsAndDebugEntriesMatchObjdumpAndLlvmReadobj) {
  BWX_NEED_TOOLS("clang", "lld-link", "llvm-dlltool", "objdump", "llvm-readobj");
  ::setenv("TZ", "UTC", 1);
  sh("printf 'LIBRARY bwxdep.dll\\nEXPORTS\\n  depfunc\\n  other\\n' > dep.def && "
     "llvm-dlltool -m i386:x86-64 -d dep.def -l dep.lib && "
     "printf 'int depfunc(void); int other(void);\\n"
     "__declspec(dllexport) int exported(void){return 7;}\\n"
     "__declspec(dllexport) int second(void){return 8;}\\n"
     "int start(void){return depfunc() + other();}\\n' > pe.c && "
     "clang --target=x86_64-pc-windows-msvc -c pe.c -o pe.obj && "
     "lld-link -entry:start -subsystem:console -nodefaultlib -dll -debug -out:pe.dll pe.obj "
     "dep.lib >/dev/null");
  const std::string p = sh("objdump -p pe.dll");
  const std::string h = sh("objdump -h pe.dll");
  const std::string r =
      sh("llvm-readobj --coff-imports --coff-exports --coff-debug-directory pe.dll");
  const std::uint64_t base = std::stoull(test::grab(p, R"(ImageBase\s+([0-9a-f]+))"), nullptr, 16);
  auto directory = [&](const char* name) {
    return std::stoull(test::grab(p, std::string(R"(Entry \w ([0-9a-f]+) [0-9a-f]+ )") + name),
                       nullptr, 16);
  };
  auto hex = [&](const std::string& text, const std::string& pattern) {
    return std::stoull(test::grab(text, pattern), nullptr, 16);
  };

  // " 00002089	000020b8 00000000 00000000 000020e2 000020c8", then the entry of zeros.
  lay("PE import directory entry", "pe.dll", fileOffset(h, base, directory("Import Directory")));
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(p, m,
                        std::regex(R"(\n ([0-9a-f]{8})\t([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8}) )"
                                   R"(([0-9a-f]{8}) ([0-9a-f]{8})\n)")));
  EXPECT_EQ(num("Import Lookup Table RVA"), std::stoull(m[2], nullptr, 16));
  EXPECT_EQ(num("Time/Date Stamp"), std::stoull(m[3], nullptr, 16));
  EXPECT_EQ(num("Forwarder Chain"), std::stoull(m[4], nullptr, 16));
  EXPECT_EQ(num("Name RVA"), std::stoull(m[5], nullptr, 16));
  EXPECT_EQ(num("Import Address Table RVA"), std::stoull(m[6], nullptr, 16));
  EXPECT_EQ(num("Import Lookup Table RVA"), hex(r, R"(ImportLookupTableRVA: 0x([0-9A-F]+))"));
  EXPECT_EQ(num("Import Address Table RVA"), hex(r, R"(ImportAddressTableRVA: 0x([0-9A-F]+))"));
  const std::string bytes = test::readFile(path("pe.dll"));
  EXPECT_EQ(std::string(bytes.c_str() + fileOffset(h, base, num("Name RVA"))),
            test::grab(r, R"(Import \{\n\s+Name: (\S+))"));
  next();
  EXPECT_EQ(num("Name RVA") + num("Import Lookup Table RVA") + num("Import Address Table RVA"), 0u);

  lay("PE export directory", "pe.dll", fileOffset(h, base, directory("Export Directory")));
  EXPECT_EQ(num("Export Flags"), test::number(test::grab(p, R"(Export Flags\s+(\d+))")));
  EXPECT_EQ(num("Name RVA"), hex(p, R"(\nName\s+([0-9a-f]+))"));
  EXPECT_EQ(num("Ordinal Base"), test::number(test::grab(p, R"(Ordinal Base\s+(\d+))")));
  EXPECT_EQ(num("Address Table Entries"), hex(p, R"(Export Address Table\s+([0-9a-f]+)\n)"));
  EXPECT_EQ(num("Number of Name Pointers"),
            hex(p, R"(\[Name Pointer/Ordinal\] Table\s+([0-9a-f]+))"));
  EXPECT_EQ(num("Export Address Table RVA"),
            hex(p, R"(Table Addresses\n\s+Export Address Table\s+([0-9a-f]+))"));
  EXPECT_EQ(num("Name Pointer RVA"), hex(p, R"(Name Pointer Table\s+([0-9a-f]+))"));
  EXPECT_EQ(num("Ordinal Table RVA"), hex(p, R"(Ordinal Table\s+([0-9a-f]+))"));
  EXPECT_EQ(std::string(bytes.c_str() + fileOffset(h, base, num("Name RVA"))),
            test::grab(p, R"(\nName\s+[0-9a-f]+ (\S+))"));

  lay("PE debug directory entry", "pe.dll", fileOffset(h, base, directory("Debug Directory")));
  EXPECT_EQ(num("Type"), test::number(test::grab(r, R"(Type: \w+ \((0x[0-9A-F]+)\))")));
  EXPECT_EQ(num("SizeOfData"), hex(r, R"(SizeOfData: 0x([0-9A-F]+))"));
  EXPECT_EQ(num("AddressOfRawData"), hex(r, R"(AddressOfRawData: 0x([0-9A-F]+))"));
  EXPECT_EQ(num("PointerToRawData"), hex(r, R"(PointerToRawData: 0x([0-9A-F]+))"));
  const std::time_t stamp =
      static_cast<std::time_t>(hex(r, R"(TimeDateStamp: [^(]*\(0x([0-9A-F]+)\))"));
  char shown[32];
  std::strftime(shown, sizeof shown, "%a %b %e %H:%M:%S %Y", std::gmtime(&stamp));
  EXPECT_EQ(value("TimeDateStamp"), shown);
  EXPECT_EQ(bytes.substr(num("PointerToRawData"), 4), "RSDS");
}

// "Machine: IMAGE_FILE_MACHINE_AMD64 (0x8664)", "SectionCount: 7"
TEST_F(PeDirectories, CoffObjectHeaderMatchesLlvmReadobj) {
  BWX_NEED_TOOLS("clang", "llvm-readobj");
  sh("printf 'int f(void){return 1;}\\nint g = 2;\\n' > o.c && "
     "clang --target=x86_64-pc-windows-msvc -c o.c -o o64.obj && "
     "clang --target=i686-pc-windows-msvc -c o.c -o o32.obj");
  for (const char* obj : {"o64.obj", "o32.obj"}) {
    SCOPED_TRACE(obj);
    const std::string r = sh(std::string("llvm-readobj --file-headers ") + obj);
    lay("COFF file header", obj);
    EXPECT_EQ(num("Machine"), test::number(test::grab(r, R"(Machine: \w+ \((0x[0-9A-F]+)\))")));
    EXPECT_EQ(num("NumberOfSections"), test::number(test::grab(r, R"(SectionCount: (\d+))")));
    EXPECT_EQ(num("PointerToSymbolTable"),
              test::number(test::grab(r, R"(PointerToSymbolTable: (0x[0-9A-F]+))")));
    EXPECT_EQ(num("NumberOfSymbols"), test::number(test::grab(r, R"(SymbolCount: (\d+))")));
    EXPECT_EQ(num("SizeOfOptionalHeader"),
              test::number(test::grab(r, R"(OptionalHeaderSize: (\d+))")));
    EXPECT_EQ(num("Characteristics"),
              test::number(test::grab(r, R"(Characteristics \[ \((0x[0-9A-F]+)\))")));
  }
}

}  // namespace
}  // namespace bwx
