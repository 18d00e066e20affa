// The directories a PE image reaches from its data directory (imports,
// exports, debug entries) in a DLL linked by lld-link against an import
// library from llvm-dlltool, and the COFF header of an object file,
// against objdump -p and llvm-readobj.

#include "format_fixture.h"

namespace bwx {
namespace {

// Builds small PE images and COFF objects with the LLVM tools, lays a structure over them at a
// computed file offset, and compares its fields with what objdump or llvm-readobj prints for the
// same bytes. A tool's listing is fetched once as text and then searched with regular expressions.
// The readers num() and value() work on the structure laid last, so a field must be read before
// the next lay() or next() moves on. The image's directories are given as RVAs and pass through
// fileOffset(), while the resource tree uses offsets from the start of .rsrc and needs no such
// translation.
class PeDirectories : public test::FormatTest {
 protected:
  // A relative virtual address as a file offset, by objdump's section table:
  // "  1 .rdata  000000f8  0000000180002000  0000000180002000  00000600  2**4"
  FileOffset fileOffset(const std::string& headers, std::uint64_t imageBase, std::uint64_t rva) {
    // The groups are the size, the VMA and the file offset; the LMA between the last two is
    // matched but not captured. For the line above they are 0xf8, 0x180002000 and 0x600.
    std::regex section(R"(\n\s+\d+ \S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+))");
    for (std::sregex_iterator it(headers.begin(), headers.end(), section), end; it != end; ++it) {
      const std::uint64_t size = std::stoull((*it)[1], nullptr, 16);
      // objdump prints absolute addresses, so the image base comes off first: 0x180002000 less a
      // base of 0x180000000 is RVA 0x2000.
      const std::uint64_t va = std::stoull((*it)[2], nullptr, 16) - imageBase;
      // The end of the range is exclusive. RVA 0x2089 lies in 0x2000 to 0x20f7, which gives 0x2089
      // - 0x2000 + 0x600 = 0x689 in the file.
      if (rva >= va && rva < va + size) return rva - va + std::stoull((*it)[3], nullptr, 16);
    }
    // The failure is not fatal, because a function that returns a value cannot use ASSERT. The
    // caller goes on with offset 0, so mismatches reported after this one may just follow from it.
    ADD_FAILURE() << "no section holds " << rva;
    return 0;
  }
};

TEST_F(PeDirectories, ImportsExportsAndDebugEntriesMatchObjdumpAndLlvmReadobj) {
  BWX_NEED_TOOLS("clang", "lld-link", "llvm-dlltool", "objdump", "llvm-readobj");
  ::setenv("TZ", "UTC", 1);
  // start calls both functions of dep.def, so one DLL with two symbols ends up in the import
  // directory. The linker reads the import library alone, and no bwxdep.dll has to exist. The
  // dllexport functions fill the export directory and -debug adds the debug entries.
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
  // Gives the RVA from objdump's data directory list and skips the size column behind it. The name
  // becomes part of the pattern, so it has to be spelled as objdump prints it.
  auto directory = [&](const char* name) {
    return std::stoull(test::grab(p, std::string(R"(Entry \w ([0-9a-f]+) [0-9a-f]+ )") + name),
                       nullptr, 16);
  };
  // Base 16 accepts both cases, which matters because objdump writes lower case digits and
  // llvm-readobj upper case ones.
  auto hex = [&](const std::string& text, const std::string& pattern) {
    return std::stoull(test::grab(text, pattern), nullptr, 16);
  };

  // " 00002089	000020b8 00000000 00000000 000020e2 000020c8", then the entry of zeros.
  lay("PE import directory entry", "pe.dll", fileOffset(h, base, directory("Import Directory")));
  // The match holds iterators into p, so p must stay alive and unchanged while the groups are
  // read.
  std::smatch m;
  // Group 1 is the address of the entry itself and is not compared. In the line shown above, group
  // 2 is the lookup table 0x20b8, group 5 the name 0x20e2 and group 6 the address table 0x20c8.
  // ASSERT stops here on no match, since the groups would be empty below.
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
  // The name is a C string in the image: building the std::string from a pointer stops at its 0
  // byte.
  EXPECT_EQ(std::string(bytes.c_str() + fileOffset(h, base, num("Name RVA"))),
            test::grab(r, R"(Import \{\n\s+Name: (\S+))"));
  // One DLL is imported, so the entry behind the first is the terminator. Its three RVAs are added
  // up because a sum of 0 shows them all to be 0 in one check.
  next();
  EXPECT_EQ(num("Name RVA") + num("Import Lookup Table RVA") + num("Import Address Table RVA"), 0u);

  lay("PE export directory", "pe.dll", fileOffset(h, base, directory("Export Directory")));
  EXPECT_EQ(num("Export Flags"), test::number(test::grab(p, R"(Export Flags\s+(\d+))")));
  EXPECT_EQ(num("Name RVA"), hex(p, R"(\nName\s+([0-9a-f]+))"));
  EXPECT_EQ(num("Ordinal Base"), test::number(test::grab(p, R"(Ordinal Base\s+(\d+))")));
  EXPECT_EQ(num("Address Table Entries"), hex(p, R"(Export Address Table\s+([0-9a-f]+)\n)"));
  EXPECT_EQ(num("Number of Name Pointers"),
            hex(p, R"(\[Name Pointer/Ordinal\] Table\s+([0-9a-f]+))"));
  // objdump prints "Export Address Table" twice, first with the number of entries and then with
  // the address. The heading "Table Addresses" in the pattern picks the second.
  EXPECT_EQ(num("Export Address Table RVA"),
            hex(p, R"(Table Addresses\n\s+Export Address Table\s+([0-9a-f]+))"));
  EXPECT_EQ(num("Name Pointer RVA"), hex(p, R"(Name Pointer Table\s+([0-9a-f]+))"));
  // The earlier line "[Name Pointer/Ordinal] Table" cannot match here, because a bracket stands
  // between its two words.
  EXPECT_EQ(num("Ordinal Table RVA"), hex(p, R"(Ordinal Table\s+([0-9a-f]+))"));
  EXPECT_EQ(std::string(bytes.c_str() + fileOffset(h, base, num("Name RVA"))),
            test::grab(p, R"(\nName\s+[0-9a-f]+ (\S+))"));

  lay("PE debug directory entry", "pe.dll", fileOffset(h, base, directory("Debug Directory")));
  EXPECT_EQ(num("Type"), test::number(test::grab(r, R"(Type: \w+ \((0x[0-9A-F]+)\))")));
  EXPECT_EQ(num("SizeOfData"), hex(r, R"(SizeOfData: 0x([0-9A-F]+))"));
  EXPECT_EQ(num("AddressOfRawData"), hex(r, R"(AddressOfRawData: 0x([0-9A-F]+))"));
  EXPECT_EQ(num("PointerToRawData"), hex(r, R"(PointerToRawData: 0x([0-9A-F]+))"));
  // The field is shown as a date, so the tool's hexadecimal seconds are formatted the same way.
  // gmtime matches the UTC zone set at the top of the test. %e pads the day with a space, and the
  // 24 characters with their 0 byte fit the buffer.
  const std::time_t stamp =
      static_cast<std::time_t>(hex(r, R"(TimeDateStamp: [^(]*\(0x([0-9A-F]+)\))"));
  char shown[32];
  std::strftime(shown, sizeof shown, "%a %b %e %H:%M:%S %Y", std::gmtime(&stamp));
  EXPECT_EQ(value("TimeDateStamp"), shown);
  // PointerToRawData is already a file offset and must not go through fileOffset(). RSDS is the
  // signature of a CodeView record that names a PDB.
  EXPECT_EQ(bytes.substr(num("PointerToRawData"), 4), "RSDS");
}

// "Machine: IMAGE_FILE_MACHINE_AMD64 (0x8664)", "SectionCount: 7"
TEST_F(PeDirectories, CoffObjectHeaderMatchesLlvmReadobj) {
  BWX_NEED_TOOLS("clang", "llvm-readobj");
  sh("printf 'int f(void){return 1;}\\nint g = 2;\\n' > o.c && "
     "clang --target=x86_64-pc-windows-msvc -c o.c -o o64.obj && "
     "clang --target=i686-pc-windows-msvc -c o.c -o o32.obj");
  // The same source is compiled for a 64-bit and a 32-bit target, so the header is checked with
  // two machine values.
  for (const char* obj : {"o64.obj", "o32.obj"}) {
    SCOPED_TRACE(obj);
    const std::string r = sh(std::string("llvm-readobj --file-headers ") + obj);
    // An object file has no DOS stub or PE signature: its COFF header starts at byte 0.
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

// The resource tree of an image linked from llvm-rc's resources, table by
// table, entry by entry and leaf by leaf against objdump -p, which prints
// each at its offset in .rsrc: "010   Entry: name: [val: 800000b8 len 6]:
// MYTYPE, Value: 0x80000020", "088        Leaf: Addr: 0x0020e0, Size: ...".
TEST_F(PeDirectories, ResourceTreeMatchesObjdump) {
  BWX_NEED_TOOLS("clang", "lld-link", "llvm-rc", "objdump");
  // Three resources: HELLO of the named type MYTYPE, and number 7 of RCDATA in two languages. This
  // mixes named and numbered entries and gives one table two language entries. The counts checked
  // below follow from this script.
  sh("printf 'int start(void){return 0;}\\n' > r.c && "
     "printf 'HELLO MYTYPE { \"hello\" }\\n7 RCDATA { \"x\" }\\nLANGUAGE 7, 1\\n"
     "7 RCDATA { \"de\" }\\n' > r.rc && llvm-rc -no-preprocess -fo r.res r.rc && "
     "clang --target=x86_64-pc-windows-msvc -c r.c -o r.obj && "
     "lld-link -entry:start -subsystem:console -nodefaultlib -out:r.exe r.obj r.res");
  const std::string p = sh("objdump -p r.exe");
  const FileOffset rsrc =
      std::stoull(test::grab(sh("objdump -h r.exe"),
                             R"(\.rsrc\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+))"),
                  nullptr, 16);
  auto hex = [](const std::string& text) { return std::stoull(text, nullptr, 16); };
  // Where each table starts and how many entries it has, to find an entry's table.
  std::map<std::uint64_t, std::uint64_t> tables;
  // The dot does not match a line break, so the counts come from the same line as the table's
  // offset.
  std::regex table(R"((\w{3})\s+\w+ Table: .*Num Names: (\d+), IDs: (\d+))");
  for (std::sregex_iterator it(p.begin(), p.end(), table), end; it != end; ++it) {
    const std::uint64_t names = std::stoull((*it)[2]), ids = std::stoull((*it)[3]);
    tables[hex((*it)[1])] = names + ids;
    SCOPED_TRACE((*it)[0].str());
    lay("PE resource directory", "r.exe", rsrc + hex((*it)[1]));
    EXPECT_EQ(num("Number of Name Entries"), names);
    EXPECT_EQ(num("Number of ID Entries"), ids);
  }
  // The root, one table for each of the two types, and one language table each for HELLO and 7.
  EXPECT_EQ(tables.size(), 5u);
  // An entry: its row in its table's layout holds the same words.
  int entries = 0, named = 0;
  // An entry fills either group 2, its ID, or groups 3 to 5, the name's word, length and text.
  // Group 6 is the value in both cases.
  std::regex entry(R"(\n(\w{3})\s+Entry: (?:ID: 0x(\w+)|name: \[val: (\w+) len (\d+)\]: (\w+)), )"
                   R"(Value: 0x(\w+))");
  for (std::sregex_iterator it(p.begin(), p.end(), entry), end; it != end; ++it, ++entries) {
    SCOPED_TRACE((*it)[0].str());
    const std::uint64_t off = hex((*it)[1]);
    // upper_bound finds the first table behind the entry, so the one before it is the last that
    // starts at or below it.
    auto t = std::prev(tables.upper_bound(off));
    // A table is a 16-byte header and 8 bytes per entry. The root with two entries ends at 0x20,
    // so 0x10 and 0x18 belong to it.
    ASSERT_LT(off, t->first + 16 + 8 * t->second);
    lay("PE resource directory", "r.exe", rsrc + t->first);
    const std::uint64_t target = hex((*it)[6]);
    std::string shown;
    std::string id;
    // The captions repeat for each entry of the table, so the rows are picked by their absolute
    // offset: the name or ID at the entry, the target 4 bytes on.
    for (int r = 0; r < layout_.rowCount; ++r) {
      const LayoutRow& row = layout_.rows[r];
      LineBuffer buf;
      std::string caption(fieldLine(row, buf).text);
      std::uint8_t bytes[4];
      if (row.offset == rsrc + off + 4 && caption == "Data Entry or Subdirectory Offset") {
        ASSERT_TRUE(readElementBytes(file_, row.offset, bytes, 4));
        shown = words(formatValueText(row.type, bytes, "1V"));
      }
      if (row.offset == rsrc + off) {
        ASSERT_TRUE(readElementBytes(file_, row.offset, bytes, 4));
        id = caption + " " +
             words(formatValueText(row.type, bytes, caption == "Name Offset" ? "1V" : ""));
      }
    }
    // The top bit tells a subdirectory from a data entry, and the other 31 bits are the offset:
    // 0x80000020 is shown as "1 32".
    EXPECT_EQ(shown, std::to_string(target >> 31) + " " + std::to_string(target & 0x7FFFFFFF));
    if ((*it)[2].matched) {
      EXPECT_EQ(id, "Integer ID " + std::to_string(hex((*it)[2])));
      continue;
    }
    ++named;
    const std::uint64_t name = hex((*it)[3]);
    // The top bit marks a name and the rest is its offset in .rsrc: 0x800000b8 gives "1 184".
    EXPECT_EQ(id, "Name Offset 1 " + std::to_string(name & 0x7FFFFFFF));
    lay("PE resource directory string", "r.exe", rsrc + (name & 0x7FFFFFFF));
    EXPECT_EQ(num("Length"), std::stoull((*it)[4]));
    EXPECT_EQ(value("Unicode String"), (*it)[5].str());
  }
  // Two types, two names and three languages. The fixed count also catches a pattern that matches
  // nothing, which would let the loop pass without a check.
  EXPECT_EQ(entries, 7);
  EXPECT_EQ(named, 2);
  int leaves = 0;
  std::regex leaf(R"((\w{3})\s+Leaf: Addr: 0x(\w+), Size: 0x(\w+), Codepage: (\d+))");
  for (std::sregex_iterator it(p.begin(), p.end(), leaf), end; it != end; ++it, ++leaves) {
    SCOPED_TRACE((*it)[0].str());
    lay("PE resource data entry", "r.exe", rsrc + hex((*it)[1]));
    // Unlike the offsets in the tables, a leaf's address is an RVA, and it is compared as it
    // stands.
    EXPECT_EQ(num("Data RVA"), hex((*it)[2]));
    EXPECT_EQ(num("Size"), hex((*it)[3]));
    EXPECT_EQ(num("Codepage"), std::stoull((*it)[4]));
  }
  EXPECT_EQ(leaves, 3);
}

}  // namespace
}  // namespace bwx
