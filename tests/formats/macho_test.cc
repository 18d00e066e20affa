// A universal Mach-O made by llvm-lipo of two objects from clang, and the
// segments and sections of 64- and 32-bit objects, against llvm-objdump.

#include "format_fixture.h"

namespace bwx {
namespace {

class MachORecords : public test::FormatTest {
 protected:
  // "   nsects 4" and the like: the value after a name at the start of a line.
  static std::string field(const std::string& text, const std::string& name) {
    return test::grab(text, "\\n\\s*" + name + " ([^\\n]*)");
  }
  void expectSegments(const std::string& file, int bits);
};

// "architecture x86_64 ... offset 4096 size 712 align 2^12 (4096)"
TEST_F(MachORecords, FatHeaderMatchesLlvmObjdump) {
  BWX_NEED_TOOLS("clang", "llvm-objdump", "llvm-lipo-14");
  sh("printf 'int f(void){return 1;}\\nint g = 2;\\n' > m.c && "
     "clang --target=x86_64-apple-macos11 -c m.c -o x.o && "
     "clang --target=arm64-apple-macos11 -c m.c -o a.o && "
     "llvm-lipo-14 -create x.o a.o -output fat.o");
  const std::string u = sh("llvm-objdump --macho --universal-headers fat.o");
  lay("Mach-O fat header", "fat.o");
  EXPECT_EQ(value("magic"), "CAFEBABE");
  EXPECT_EQ(num("nfat_arch"), test::number(test::grab(u, R"(nfat_arch (\d+))")));
  const std::map<std::string, std::uint64_t> cpus = {{"CPU_TYPE_X86_64", 0x01000007},
                                                     {"CPU_TYPE_ARM64", 0x0100000C}};
  std::regex arch(R"(cputype (\w+)\n[\s\S]*?offset (\d+)\n\s+size (\d+)\n\s+align 2\^(\d+))");
  int i = 0;
  std::vector<FileOffset> offsets;
  for (std::sregex_iterator it(u.begin(), u.end(), arch), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[1].str());
    EXPECT_EQ(num("cputype", i), cpus.at((*it)[1]));
    EXPECT_EQ(num("offset", i), std::stoull((*it)[2]));
    EXPECT_EQ(num("size", i), std::stoull((*it)[3]));
    EXPECT_EQ(num("align", i), std::stoull((*it)[4]));
    offsets.push_back(num("offset", i));
  }
  EXPECT_EQ(i, 2);
  // Each slice is a whole Mach-O file of its own.
  for (FileOffset at : offsets) {
    lay("Mach-O 64-bit header", "fat.o", at);
    EXPECT_EQ(value("magic"), "FEEDFACF");
  }
}

void MachORecords::expectSegments(const std::string& file, int bits) {
  const std::string p = sh("llvm-objdump --macho --private-headers " + file);
  lay(bits == 64 ? "Mach-O 64-bit header" : "Mach-O 32-bit header", file);
  const std::uint64_t commands = num("ncmds");
  FileOffset at = layout_.end;
  int segments = 0;
  for (std::uint64_t c = 0; c < commands; ++c) {
    lay("Mach-O load command", file, at);
    const FileOffset next = layout_.end;
    if (num("cmd") == (bits == 64 ? 0x19u : 0x1u)) {
      ++segments;
      lay(bits == 64 ? "Mach-O segment command 64" : "Mach-O segment command", file, at);
      EXPECT_EQ(layout_.end, next);  // the sections fill the command
      const std::string block = p.substr(p.find("Load command " + std::to_string(c) + "\n"));
      EXPECT_EQ(num("cmdsize"), test::number(field(block, "cmdsize")));
      EXPECT_EQ(text("segname"), field(block, "segname"));
      EXPECT_EQ(num("vmaddr"), test::number(field(block, "vmaddr")));
      EXPECT_EQ(num("vmsize"), test::number(field(block, "vmsize")));
      EXPECT_EQ(num("fileoff"), test::number(field(block, "fileoff")));
      EXPECT_EQ(num("filesize"), test::number(field(block, "filesize")));
      const std::uint64_t sections = num("nsects");
      EXPECT_EQ(sections, test::number(field(block, "nsects")));
      std::regex section(
          R"(sectname (\S+)\n\s+segname (\S+)\n\s+addr (\S+)\n\s+size (\S+)\n\s+offset (\d+)\n\s+align 2\^(\d+)[^\n]*\n\s+reloff (\d+)\n\s+nreloc (\d+))");
      auto it = std::sregex_iterator(block.begin(), block.end(), section);
      for (std::uint64_t s = 0; s < sections; ++s, ++it) {
        ASSERT_NE(it, std::sregex_iterator());
        SCOPED_TRACE((*it)[1].str());
        const int n = static_cast<int>(s);
        EXPECT_EQ(text("sectname", n), (*it)[1].str());
        EXPECT_EQ(text("segname", n + 1), (*it)[2].str());
        EXPECT_EQ(num("addr", n), test::number((*it)[3]));
        EXPECT_EQ(num("size", n), test::number((*it)[4]));
        EXPECT_EQ(num("offset", n), std::stoull((*it)[5]));
        EXPECT_EQ(num("align", n), std::stoull((*it)[6]));
        EXPECT_EQ(num("reloff", n), std::stoull((*it)[7]));
        EXPECT_EQ(num("nreloc", n), std::stoull((*it)[8]));
      }
    }
    at = next;
  }
  EXPECT_EQ(segments, 1);  // an object file keeps one segment
}

TEST_F(MachORecords, SegmentsAndSectionsMatchLlvmObjdump) {
  BWX_NEED_TOOLS("clang", "llvm-objdump");
  sh("printf 'int f(void){return 1;}\\nint g = 2;\\n' > m.c && "
     "clang --target=x86_64-apple-macos11 -c m.c -o x64.o && "
     "clang --target=i386-apple-macos10.6 -c m.c -o x32.o");
  {
    SCOPED_TRACE("64-bit");
    expectSegments("x64.o", 64);
  }
  SCOPED_TRACE("32-bit");
  expectSegments("x32.o", 32);
}

}  // namespace
}  // namespace bwx
