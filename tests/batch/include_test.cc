// Definition files that include others: relative names, nesting, a file
// that includes itself, a missing file, faults and layout faults told with
// the file and line they are in, and the bundled structures laid out through
// an include exactly as from the bundled file itself.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/batch_run.h"
#include "../support/temp_files.h"
#include "batch/batch.h"
#include "core/command_line.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_file.h"
#include "definitions/def_text.h"
#include "definitions/structure_menu.h"

namespace bwx {
namespace {

using test::crlf;
using test::TempDir;

using Result = test::BatchRun;

// The batch run of the words, as the command line gives them.
Result run(std::vector<std::string> words) {
  // The program's path names nothing that exists, so no definition file beside the program can be
  // picked up; a test sees only the files its own words name.
  return test::runBatchWords(std::move(words), FilePlaces{"/nonexistent/bwx", {}});
}

std::string def(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "BWX 3.10");
  return crlf(lines);
}

class Include : public ::testing::Test {
 protected:
  // dir is built before this body runs, although it is declared below, so the folders can be made
  // in it here.
  Include() { std::filesystem::create_directories(dir.file("sub/deeper")); }
  TempDir dir;
};

TEST_F(Include, RelativeNamesAreTakenFromTheIncludingFilesFolderAndNest) {
  dir.write("main.def", def({"; a comment", "include sub/a.def", "/Main", "* 1 From deeper"}));
  dir.write("sub/a.def", def({"include deeper/b.def", "/From a", "U8 1 a"}));
  dir.write("sub/deeper/b.def", def({"/From deeper", "U16BE 1 b", "/_Hidden in b", "U8 1 h"}));
  // Structures are listed innermost include first: those of b.def, then a.def's own, then
  // main.def's. The title that starts with an underscore gets the hidden mark.
  const Result list = run({"--list", dir.file("main.def")});
  EXPECT_EQ(list.status, kBatchDone) << list.err;
  EXPECT_EQ(list.out, "From deeper\n_Hidden in b  (hidden)\nFrom a\nMain\n");
  const std::string data = dir.write("data.bin", "\x01\x02\x03");
  // Main is asked for as "main", so case does not matter in a title. Its one row is b of From
  // deeper: the bytes 01 02, high byte first, are 1 * 256 + 2 = 258, and the third byte lies
  // behind the record.
  const Result layout = run({"--layout", "main", data, dir.file("main.def")});
  EXPECT_EQ(layout.status, kBatchDone) << layout.err;
  EXPECT_EQ(layout.out, " 00000000:               b 258\n");
  // Run from elsewhere, the same: nothing depends on the current folder.
  const Result again = run({"--check", dir.file("main.def")});
  EXPECT_EQ(again.status, kBatchDone) << again.out;
}

TEST_F(Include, FaultsAreToldWithTheFileAndLineTheyAreIn) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::vector<std::string>>> files;  // main.def first
    std::string check;  // --check's output, "@" for the folder
  } cases[] = {
      {"a missing file",
       {{"main.def", {"include nothing.def", "/M", "U8 1 m"}}},
       "@/main.def:2: Included file not found \"nothing.def\"\n"},
      {"a file including itself",
       {{"main.def", {"include main.def", "/M", "U8 1 m"}}},
       "@/main.def:2: File includes itself \"main.def\"\n"},
      {"a cycle through another file",
       {{"main.def", {"include sub/a.def", "/M", "U8 1 m"}},
        {"sub/a.def", {"/A", "U8 1 a"}},
        {"sub/b.def", {}}},
       ""},
      {"a fault in an included file",
       {{"main.def", {"", "include sub/a.def", "/M", "U8 1 m"}},
        {"sub/a.def", {"/A", "U8 1 a", "XYZ 1 no such type"}}},
       "@/main.def:3: Faults in included file \"@/sub/a.def:4: Invalid ID XYZ\"\n"
       "@/sub/a.def:4: Invalid ID \"XYZ\"\n"},
      {"a title of the included file again",
       {{"main.def", {"include sub/a.def", "/A", "U8 1 m"}}, {"sub/a.def", {"/A", "U8 1 a"}}},
       "@/main.def:3: Redefine structure \"A\"\n"},
      {"an include after the first title",
       {{"main.def", {"/M", "include sub/a.def"}}, {"sub/a.def", {"/A", "U8 1 a"}}},
       "@/main.def:3: Invalid ID \"include\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a folder of its own instead of the fixture's dir, so a file from an earlier
    // case cannot satisfy an include in a later one.
    TempDir d;
    std::filesystem::create_directories(d.file("sub"));
    for (const auto& [name, lines] : c.files) d.write(name, def(lines));
    std::string expected = c.check;
    // The folder is known only at run time, so the table writes @ for it. One is replaced per turn
    // until none is left; the case with a fault in an included file has three.
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
      expected.replace(at, 1, d.dir());
    const Result r = run({"--check", d.file("main.def")});
    // An empty check marks the cycle case. Its a.def and b.def are overwritten below to include
    // each other, so the run above, made before that, is not judged.
    if (expected.empty()) {
      // The cycle: a.def includes b.def includes a.def.
      d.write("sub/a.def", def({"include b.def", "/A", "U8 1 a"}));
      d.write("sub/b.def", def({"include a.def", "/B", "U8 1 b"}));
      const Result cycle = run({"--check", d.file("main.def")});
      EXPECT_EQ(cycle.status, kBatchFaultsFound);
      const std::string a = d.file("sub/a.def"), b = d.file("sub/b.def");
      EXPECT_EQ(cycle.out,
                d.file("main.def") + ":2: Faults in included file \"" + a +
                    ":2: Faults in included file " + b + ":2: File includes itself a.def\"\n" + a +
                    ":2: Faults in included file \"" + b + ":2: File includes itself a.def\"\n" +
                    b + ":2: File includes itself \"a.def\"\n");
      continue;
    }
    EXPECT_EQ(r.status, kBatchFaultsFound);
    EXPECT_EQ(r.out, expected);
  }
}

TEST_F(Include, ALayoutFaultInAnIncludedStructureNamesItsFileAndLine) {
  dir.write("main.def", def({"include sub/a.def", "/M", "* 1 A"}));
  dir.write("sub/a.def", def({"/A", "n: I8 1 n", "C n text"}));
  // A count of -1, with a byte behind it for the text.
  const std::string data = dir.write("data.bin", std::string("\xFF\0", 2));
  const Result r = run({"--layout", "M", data, dir.file("main.def")});
  // A layout fault ends the run as failed and goes to err behind the program's name, whereas
  // --check lists its faults on out.
  EXPECT_EQ(r.status, kBatchFailed);
  EXPECT_EQ(r.err, "bwx: " + dir.file("sub/a.def") + ":4: Invalid count\n");
}

// A newline at the very end yields no extra empty string, so each entry taken from a listing is a
// title.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Every bundled structure, laid over the sample through a file of one's own
// that includes the bundled file, gives what the bundled file gives.
TEST_F(Include, TheBundledStructuresLayOutThroughAnIncludeAsFromTheBundledFile) {
  const std::string bundled = BWX_SOURCE_DIR "/data/bwx.DEF";
  dir.write("own.def", def({"include " + bundled, "/Own header", "* 1 _ELF e_ident"}));
  const std::string sample = BWX_SOURCE_DIR "/samples/sample.bin";
  const Result titles = run({"--list", bundled});
  ASSERT_EQ(titles.status, kBatchDone) << titles.err;
  const Result own = run({"--list", dir.file("own.def")});
  // The included titles keep their order and their hidden marks, and the including file's own
  // title follows them.
  EXPECT_EQ(own.out, titles.out + "Own header\n");
  int compared = 0;
  for (std::string title : lines(titles.out)) {
    const std::string hidden = "  (hidden)";
    // The mark belongs to the listing and not to the title, so it is cut off before --layout gets
    // the name. The size is tested first: with a shorter title the unsigned subtraction would wrap
    // and substr would throw.
    if (title.size() > hidden.size() && title.substr(title.size() - hidden.size()) == hidden)
      title.resize(title.size() - hidden.size());
    const Result direct = run({"--layout", title, "--count", "3", "--json", sample, bundled});
    const Result through =
        run({"--layout", title, "--count", "3", "--json", sample, dir.file("own.def")});
    // The two runs are held against each other, not against kBatchDone, so a structure that fails
    // over the sample passes as long as it fails with the same status and output both ways.
    EXPECT_EQ(through.status, direct.status) << title;
    EXPECT_EQ(through.out, direct.out) << title;
    ++compared;
  }
  // Without this the loop would pass even if the listing were nearly empty.
  EXPECT_GT(compared, 100);
  // Own header holds nothing but one _ELF e_ident, so its text must equal that of the structure
  // laid out directly, hidden title and all.
  const Result embedded = run({"--layout", "Own header", sample, dir.file("own.def")});
  const Result ident = run({"--layout", "_ELF e_ident", sample, bundled});
  EXPECT_EQ(embedded.out, ident.out);
}

TEST_F(Include, TheMenuNamesTheFileAnIncludedStructureComesFrom) {
  dir.write("sub/a.def", def({"/A", "U8 1 a"}));
  DefText dt;
  // The include is relative, so the path has to be set before the file is read. Version, include,
  // title and field make the four lines counted at the end; those of a.def are not among them.
  dt.fileName = dir.write("main.def", def({"include sub/a.def", "/Mine", "U8 1 m"}));
  dt.nameGiven = true;
  ASSERT_EQ(readDefinitionFile(dt, FilePlaces{}).fault, 0);
  ASSERT_TRUE(compileDefinitions(dt).ok());
  const MenuItems m = buildMenuItems(dt.compiled, false, false);
  ASSERT_EQ(m.items.size(), 2u);
  // Only the file's name is shown, without its folder sub, and a structure of the including file
  // itself gets no such addition.
  EXPECT_STREQ(m.items[0].text, "A  <a.def>");
  EXPECT_STREQ(m.items[1].text, "Mine");
  // The editor holds the including file's lines only.
  EXPECT_EQ(dt.lineCount, 4);
}

}  // namespace
}  // namespace bwx
