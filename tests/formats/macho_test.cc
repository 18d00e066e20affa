// A universal Mach-O made by llvm-lipo of two objects from clang, and the
// segments and sections of 64- and 32-bit objects, against llvm-objdump.

#include "format_fixture.h"
#include "structure/format_match.h"

namespace bwx {
namespace {

// Checks how Mach-O files are recognised and laid out, with files built by clang and llvm-lipo or
// written byte by byte. A test makes its file, lays a titled structure over an offset in it, and
// compares the rows with llvm-objdump's printed text or with the numbers it wrote itself. The rows
// belong to the structure laid last, so a value needed later is copied out before the next lay.
// The walk over load commands is shared by the 64- and 32-bit checks, which differ in titles and
// command number.
class MachORecords : public test::FormatTest {
 protected:
  // "   nsects 4" and the like: the value after a name at the start of a line.
  static std::string field(const std::string& text, const std::string& name) {
    // The newline and the space pin the whole word: "size" does not hit the line "cmdsize 72". A
    // name on the very first line of the text is not found, since no newline stands before it.
    return test::grab(text, "\\n\\s*" + name + " ([^\\n]*)");
  }
  void expectSegments(const std::string& file, int bits);
  // The titles the menu offers for a file, best first (--layout auto takes the first).
  std::vector<std::string> matches(const std::string& file) {
    // The matcher reads through file_, so the window is moved to the new file first. It stays open
    // there afterwards.
    closeFileWindow(file_);
    openFileWindow(path(file), file_);
    std::vector<std::string> out;
    for (int i : matchingStructures(dt_, file_, 0))
      out.push_back(dt_.compiled.structArray[static_cast<std::size_t>(i)]->title);
    return out;
  }
};

// "architecture x86_64 ... offset 4096 size 712 align 2^12 (4096)"
TEST_F(MachORecords, FatHeaderMatchesLlvmObjdump) {
  BWX_NEED_TOOLS("clang", "llvm-objdump", "llvm-lipo-14");
  // The doubled backslash leaves \n for the shell's printf to turn into a line break. The two
  // targets give the universal file one slice each.
  sh("printf 'int f(void){return 1;}\\nint g = 2;\\n' > m.c && "
     "clang --target=x86_64-apple-macos11 -c m.c -o x.o && "
     "clang --target=arm64-apple-macos11 -c m.c -o a.o && "
     "llvm-lipo-14 -create x.o a.o -output fat.o");
  const std::string u = sh("llvm-objdump --macho --universal-headers fat.o");
  lay("Mach-O fat header", "fat.o");
  EXPECT_EQ(value("magic"), "CAFEBABE");
  EXPECT_EQ(num("nfat_arch"), test::number(test::grab(u, R"(nfat_arch (\d+))")));
  // The names are llvm-objdump's, the numbers what the file holds. A name outside the map makes
  // at() throw, which fails the test rather than skipping the slice.
  const std::map<std::string, std::uint64_t> cpus = {{"CPU_TYPE_X86_64", 0x01000007},
                                                     {"CPU_TYPE_ARM64", 0x0100000C}};
  // The lazy gap stops at the first offset line behind a cputype, so each match stays within one
  // architecture.
  std::regex arch(R"(cputype (\w+)\n[\s\S]*?offset (\d+)\n\s+size (\d+)\n\s+align 2\^(\d+))");
  int i = 0;
  // Collected here because laying a slice's header below replaces the rows that num reads.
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

// Writes the high byte first whatever the host's byte order: 0xCAFEBABE gives CA FE BA BE. The
// braces build a string of exactly four characters, zero bytes included, so be32(1) is not cut
// short.
static std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Both start CAFEBABE: a universal file's nfat_arch is a small number where a
// class file has its minor and major version (45 and up).
TEST_F(MachORecords, FatFilesOfAnyArchitectureCountAreToldFromJavaClasses) {
  // Two 64-bit types and the same two without the 0x01000000 flag, so that n = 3 and 4 bring in
  // 32-bit slices.
  const std::uint32_t cpus[] = {0x01000007, 0x0100000C, 7, 12};
  for (std::uint32_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    std::string fat = be32(0xCAFEBABE) + be32(n);
    for (std::uint32_t k = 0; k < n; ++k)
      fat += be32(cpus[k]) + be32(3) + be32(4096 * (k + 1)) + be32(32) + be32(12);
    // With n = 1 the file is 8 + 20 + 64 = 92 bytes long, while its slice claims offset 4096. The
    // title has to be chosen from the header and its entries, without a slice to look at.
    fat += std::string(64, '\0');
    const std::string name = "fat" + std::to_string(n);
    tmp_.write(name, fat);
    const std::vector<std::string> m = matches(name);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0], "Mach-O fat header");
    lay(m[0], name);
    EXPECT_EQ(num("nfat_arch"), n);
    // The entry rows must follow nfat_arch, with none missing and none left over from the padding.
    ASSERT_EQ(rows("cputype"), static_cast<int>(n));
    for (std::uint32_t k = 0; k < n; ++k) {
      EXPECT_EQ(num("cputype", static_cast<int>(k)), cpus[k]);
      EXPECT_EQ(num("offset", static_cast<int>(k)), 4096 * (k + 1));
    }
  }
  // minor_version, major_version: the oldest and newer classes, a preview class.
  const std::pair<std::uint16_t, std::uint16_t> versions[] = {{3, 45}, {0, 45},      {0, 52},
                                                              {0, 65}, {0xFFFF, 65}, {0, 0x100}};
  for (const auto& [minor, major] : versions) {
    SCOPED_TRACE(major);
    // Minor version 0 and major 45 fill the same four bytes as an nfat_arch of 45, the smallest
    // count here that must be refused. The string behind them needs its length of 2, as it starts
    // with a zero byte.
    const std::string cls = be32(0xCAFEBABE) + be32(std::uint32_t{minor} << 16 | major) +
                            std::string("\0\x01", 2) + std::string(64, '\0');
    tmp_.write("C.class", cls);
    const std::vector<std::string> m = matches("C.class");
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0], "Java class file header");
    // The fat title must be gone from the list, not merely ranked lower.
    EXPECT_EQ(std::count(m.begin(), m.end(), "Mach-O fat header"), 0);
  }
}

// Walks the load commands by their own lengths and compares the one segment command, with its
// sections, to llvm-objdump's text. A failed ASSERT leaves only this method, so the caller still
// goes on to its next file.
void MachORecords::expectSegments(const std::string& file, int bits) {
  const std::string p = sh("llvm-objdump --macho --private-headers " + file);
  lay(bits == 64 ? "Mach-O 64-bit header" : "Mach-O 32-bit header", file);
  // Read before the loop, where the next lay replaces the header's rows. The commands start right
  // where the header ends.
  const std::uint64_t commands = num("ncmds");
  FileOffset at = layout_.end;
  int segments = 0;
  for (std::uint64_t c = 0; c < commands; ++c) {
    lay("Mach-O load command", file, at);
    // Kept because the segment title laid over the same command changes layout_.
    const FileOffset next = layout_.end;
    // LC_SEGMENT_64 is 0x19 and LC_SEGMENT is 1. Other commands are only stepped over.
    if (num("cmd") == (bits == 64 ? 0x19u : 0x1u)) {
      ++segments;
      lay(bits == 64 ? "Mach-O segment command 64" : "Mach-O segment command", file, at);
      EXPECT_EQ(layout_.end, next);  // the sections fill the command
      // The newline keeps command 1 from matching "Load command 10". The block runs on to the end
      // of the text, so a search in it relies on the first hit being this command's own.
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
        // Checked before the iterator is read: with fewer sections printed than nsects says, it
        // would be dereferenced at its end.
        ASSERT_NE(it, std::sregex_iterator());
        SCOPED_TRACE((*it)[1].str());
        const int n = static_cast<int>(s);
        EXPECT_EQ(text("sectname", n), (*it)[1].str());
        // Row 0 of segname is the segment command's own, so section 0 has row 1, section 1 row 2
        // and so on.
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
    // The braces end this trace before the 32-bit one begins, so a failure there is not labelled
    // with both.
    SCOPED_TRACE("64-bit");
    expectSegments("x64.o", 64);
  }
  SCOPED_TRACE("32-bit");
  expectSegments("x32.o", 32);
}

}  // namespace
}  // namespace bwx
