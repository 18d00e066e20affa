// Tables of bundled formats named entry by entry: the PE data directories
// (objdump -p) and the Java constant pool (javap -v).

#include "format_fixture.h"

namespace bwx {
namespace {

// Each test builds a small binary with real tools, lays a named record over its bytes and holds
// the decoded fields against a dump of the same file. The dump's lines are picked out with a regex
// and drive the loop, so the final count check is what catches a dump that matched nothing. Calls
// to lay() and next() move the current record that num(), text() and viewText() read, so a value
// needed later has to be taken before the move.
class MoreRecords : public test::FormatTest {};

// "Entry 1 0000000000002089 00000028 Import Directory [parts of .idata]"
TEST_F(MoreRecords, PeDataDirectoriesAreNamedAsObjdumpLists) {
  BWX_NEED_TOOLS("clang", "lld-link", "llvm-dlltool", "objdump");
  // The exported f, the call into dep.dll and -debug give the export, import and debug directories
  // contents, so the comparison is not just of zeros.
  sh("printf 'LIBRARY dep.dll\\nEXPORTS\\n  depfunc\\n' > dep.def && "
     "llvm-dlltool -m i386:x86-64 -d dep.def -l dep.lib && "
     "printf 'int depfunc(void);\\n__declspec(dllexport) int f(void){return depfunc();}\\n' > "
     "d.c && clang --target=x86_64-pc-windows-msvc -c d.c -o d.obj && "
     "lld-link -entry:f -subsystem:console -nodefaultlib -dll -debug -out:d.dll d.obj dep.lib "
     ">/dev/null");
  const std::string p = sh("objdump -p d.dll");
  const std::vector<std::string> names = {"Export Table",
                                          "Import Table",
                                          "Resource Table",
                                          "Exception Table",
                                          "Certificate Table",
                                          "Base Relocation Table",
                                          "Debug",
                                          "Architecture",
                                          "Global Ptr",
                                          "TLS Table",
                                          "Load Config Table",
                                          "Bound Import",
                                          "IAT",
                                          "Delay Import Descriptor",
                                          "CLR Runtime Header",
                                          "Reserved"};
  lay("MS-DOS MZ header", "d.dll");
  // The offset is read from the MZ header before this call replaces it; 24 skips the 4-byte PE
  // signature and the 20-byte file header.
  lay("PE optional header PE32+", "d.dll", num("e_lfanew") + 24);
  ASSERT_EQ(num("NumberOfRvaAndSizes"), 16u);
  std::regex entry(R"(Entry ([0-9a-f]) ([0-9a-f]+) ([0-9a-f]+) )");
  int n = 0;
  for (std::sregex_iterator it(p.begin(), p.end(), entry), end; it != end; ++it, ++n) {
    // objdump prints the index as one hex digit, so "Entry c" picks names[12], "IAT"; the list
    // must stay in directory order.
    const std::string& name = names.at(std::stoul((*it)[1], nullptr, 16));
    SCOPED_TRACE(name);
    EXPECT_EQ(num(name + " RVA"), std::stoull((*it)[2], nullptr, 16));
    EXPECT_EQ(num(name + " Size"), std::stoull((*it)[3], nullptr, 16));
  }
  EXPECT_EQ(n, 16);
}

// "   #7 = Utf8               java/lang/Object", "   #1 = Methodref  #2.#3":
// the pool entry by entry, each decoded by its tag.
TEST_F(MoreRecords, JavaConstantPoolMatchesJavap) {
  BWX_NEED_TOOLS("javac", "javap");
  // 100000 is too large for a sipush operand (at most 32767), so javac has to put it in the pool
  // as an Integer.
  tmp_.write("Pool.java",
             "public class Pool { static int n = 100000; public static void main(String[] a) { "
             "System.out.println(\"pool\"); System.out.println(n); } }\n");
  sh("javac Pool.java");
  const std::string v = sh("javap -v Pool.class");
  lay("Java class file header", "Pool.class");
  const std::uint64_t count = num("constant_pool_count");
  std::regex entry(R"(\n +#(\d+) = (\w+) +([^\n]*))");
  // Entry #1 starts at 10, after the magic (4), two version fields (2 + 2) and the count (2).
  lay("Java constant pool entry", "Pool.class", 10);
  std::uint64_t n = 0;
  for (std::sregex_iterator it(v.begin(), v.end(), entry), end; it != end; ++it) {
    SCOPED_TRACE((*it)[0].str());
    if (n++ > 0) next();
    const std::string kind = (*it)[2], rest = (*it)[3];
    ASSERT_NE(kind, "Long");  // a long takes two entries; this class has none
    // The view reads as number, space, name; only the name is compared. Kinds without a branch
    // below still get this check.
    EXPECT_EQ(viewText("tag").substr(viewText("tag").find(' ') + 1), "CONSTANT_" + kind);
    if (kind == "Utf8") {
      EXPECT_EQ(text("bytes"), rest.substr(0, rest.find_last_not_of(' ') + 1));
    } else if (kind == "Class" || kind == "String") {
      EXPECT_EQ("#" + std::to_string(num("index")), test::grab(rest, R"((#\d+))"));
    } else if (kind == "Methodref" || kind == "Fieldref" || kind == "InterfaceMethodref") {
      EXPECT_EQ("#" + std::to_string(num("class_index")) + ".#" +
                    std::to_string(num("name_and_type_index")),
                test::grab(rest, R"((#\d+\.#\d+))"));
    } else if (kind == "NameAndType") {
      EXPECT_EQ(
          "#" + std::to_string(num("name_index")) + ":#" + std::to_string(num("descriptor_index")),
          test::grab(rest, R"((#\d+:#\d+))"));
    } else if (kind == "Integer") {
      EXPECT_EQ(std::to_string(num("bytes")), test::grab(rest, R"((\d+))"));
    }
  }
  // The stored count is one more than the last index, as entry 0 is never used.
  EXPECT_EQ(n, count - 1);
  // The access flags follow the pool.
  EXPECT_EQ(test::be(test::readFile(path("Pool.class")), layout_.end, 2) & 1, 1u);  // ACC_PUBLIC
}

}  // namespace
}  // namespace bwx
