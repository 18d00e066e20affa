// The language's constructs through the batch mode, over files made by
// other tools: a whole ELF file with its program headers reached by a link
// and compared with readelf's listing, and a PNG written by Python's zlib
// whose chunks are chosen by type, run to IEND and checked by CRC-32.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/batch_run.h"
#include "../support/json_reader.h"
#include "../support/temp_files.h"
#include "batch/batch.h"
#include "config/file_places.h"
#include "core/command_line.h"

namespace bwx {
namespace {

const std::string kDef = std::string(BWX_SOURCE_DIR) + "/tests/batch/data/language.DEF";

using Result = test::BatchRun;

Result run(std::vector<std::string> words, const FilePlaces& places = {}) {
  return test::runBatchWords(std::move(words), places);
}

std::string shell(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Every line of text holding word, in order.
std::vector<std::string> linesWith(const std::string& text, const std::string& word) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.find(word) != std::string::npos) out.push_back(l);
  return out;
}

TEST(LanguageBatch, ElfProgramHeadersFollowedMatchReadelf) {
  const std::string elf = "/bin/ls";
  const std::string listing = shell("readelf -lW " + elf + " 2>/dev/null");
  if (listing.empty()) GTEST_SKIP() << "readelf is needed";
  // readelf's program header lines: type first, flags before the alignment.
  std::vector<std::pair<std::string, std::string>> want;
  bool inTable = false;
  std::istringstream in(listing);
  for (std::string l; std::getline(in, l);) {
    if (l.find("Type ") != std::string::npos && l.find("Offset") != std::string::npos) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    std::istringstream words(l);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 7 || w[1].rfind("0x", 0) != 0) {
      if (l.empty()) break;
      continue;
    }
    std::string flags;
    for (std::size_t k = 6; k + 1 < w.size(); ++k) flags += (flags.empty() ? "" : " ") + w[k];
    // readelf writes E where the view names the bit X.
    for (char& c : flags)
      if (c == 'E') c = 'X';
    want.emplace_back(w[0], flags);
  }
  ASSERT_FALSE(want.empty());

  const Result r = run({"--layout", "auto", "--follow", "1", elf, kDef});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const std::vector<std::string> types = linesWith(r.out, "p_type");
  const std::vector<std::string> flags = linesWith(r.out, "p_flags");
  ASSERT_EQ(types.size(), want.size());
  ASSERT_EQ(flags.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(want[k].first);
    // A type without a name shows its number alone; those readelf names
    // the definition names the same.
    if (want[k].first.rfind("0x", 0) != 0) {
      EXPECT_NE(types[k].find(" " + want[k].first), std::string::npos) << types[k];
    }
    std::string shown = flags[k].substr(flags[k].find("p_flags") + 8);
    shown = shown.substr(shown.find(' ') + 1);
    std::string wanted;
    for (char c : want[k].second)
      if (c != ' ') wanted += wanted.empty() ? std::string(1, c) : std::string(" ") + c;
    EXPECT_EQ(shown, wanted) << flags[k];
  }
  // Without --follow the link is a row and nothing more.
  const Result flat = run({"--layout", "ELF file", elf, kDef});
  EXPECT_TRUE(linesWith(flat.out, "p_type").empty());
  EXPECT_EQ(linesWith(flat.out, "-> ELF64 program header x" + std::to_string(want.size())).size(),
            1u);
}

// In JSON the linked records stand in the link row, under "records", each
// with its offset and rows; two levels deep where the linked structure
// links again.
TEST(LanguageBatch, FollowedRecordsNestUnderTheirLinkRow) {
  test::TempDir dir;
  // Three nodes, each linking to the next; the last links past the end.
  const std::string chain = dir.write("chain.bin", std::string("\x02\x00\x04\x00\x40\x00", 6));
  const std::string def = dir.write("chain.def",
                                    "BWX 3.10\r\n/Node\r\nnext: U8 1 next\r\n"
                                    "U8 1 pad\r\nLINK next Node\r\n");
  const Result r = run({"--layout", "Node", "--follow", "2", "--json", chain, def});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const test::JsonValue doc = test::JsonReader::parse(r.out);
  const test::JsonValue& rows = doc["records"][0]["rows"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]["link"]["offset"].integer(), 2);
  const test::JsonValue& first = rows[2]["records"];
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["offset"].integer(), 2);
  const test::JsonValue& second = first[0]["rows"][2]["records"];
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["offset"].integer(), 4);
  // Depth 2 reached: the third node's link is a row without records, and
  // points past the end.
  const test::JsonValue& last = second[0]["rows"][2];
  EXPECT_EQ(last["link"]["offset"].kind, test::JsonValue::Kind::Null);
  EXPECT_THROW(last["records"], std::runtime_error);
}

class PngBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    png = dir.file("t.png");
    bad = dir.file("bad.png");
    const std::string made = shell(
        "python3 -c \"import zlib,struct\n"
        "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
        "raw=b''.join(b'\\\\x00'+b'\\\\xff\\\\x00\\\\x00'*3 for _ in range(2))\n"
        "png=b'\\\\x89PNG\\\\r\\\\n\\\\x1a\\\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',3,2,8,6,0,0,"
        "0))"
        "+chunk(b'tEXt',b'Title\\\\x00x')+chunk(b'IDAT',zlib.compress(raw))+chunk(b'IEND',b'')\n"
        "open('" +
        png +
        "','wb').write(png)\n"
        "bad=bytearray(png); bad[-20]^=1; open('" +
        bad +
        "','wb').write(bytes(bad))\n"
        "at=bad.find(b'IDAT'); n=struct.unpack('>I',bad[at-4:at])[0]\n"
        "print(zlib.crc32(bytes(bad[at:at+4+n])))\" 2>&1");
    badCrc = std::strtoul(made.c_str(), nullptr, 10);
    if (made.empty() || badCrc == 0) GTEST_SKIP() << "python3 is needed: " << made;
  }
  test::TempDir dir;
  std::string png, bad;
  unsigned long badCrc = 0;
};

TEST_F(PngBatch, ChunksByTypeToIendWithTheirCrcChecked) {
  const Result r = run({"--layout", "auto", png, kDef});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const std::vector<std::string> types = linesWith(r.out, "  type ");
  ASSERT_EQ(types.size(), 4u);
  EXPECT_NE(types[3].find("IEND"), std::string::npos);
  EXPECT_EQ(linesWith(r.out, " ok").size(), 4u);
  EXPECT_EQ(linesWith(r.out, "colour type 6 RGBA").size(), 1u);

  // One byte of the IDAT data changed: that chunk's CRC is told, with the
  // value zlib computes for it.
  const Result b = run({"--layout", "PNG file", "--json", bad, kDef});
  ASSERT_EQ(b.status, kBatchDone) << b.err;
  EXPECT_NE(b.out.find("\"checksum\":{\"kind\":\"CRC32\",\"ok\":false,\"expected\":" +
                       std::to_string(badCrc) + "}"),
            std::string::npos)
      << b.out;
  EXPECT_NE(b.out.find("\"names\":[\"RGBA\"]"), std::string::npos);
}

// --list with a file that is no definition file marks the titles whose
// MAGIC bytes it has; the definitions are the ones beside the program.
TEST_F(PngBatch, ListMarksTheTitlesAFileMatches) {
  std::ofstream(dir.file("bwx.DEF"), std::ios::binary) << test::readFile(kDef);
  const FilePlaces beside{dir.file("bwx"), {}};
  const Result r = run({"--list", png}, beside);
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  EXPECT_EQ(linesWith(r.out, "(matches)"), std::vector<std::string>{"PNG file  (matches)"});
  const Result elf = run({"--list", "/bin/ls"}, beside);
  EXPECT_EQ(linesWith(elf.out, "(matches)"), std::vector<std::string>{"ELF file  (matches)"});
  // A definition file named there is still the definitions to list.
  const Result defs = run({"--list", kDef}, beside);
  EXPECT_TRUE(linesWith(defs.out, "(matches)").empty());
  EXPECT_EQ(linesWith(defs.out, "PNG chunk").size(), 1u);
}

// --list FILE DEF-FILE: the titles of that definition file, those FILE
// matches marked, wherever the program would look for its own.
TEST_F(PngBatch, ListOfAFileWithTheDefinitionsNamed) {
  const Result r = run({"--list", png, kDef});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  EXPECT_EQ(linesWith(r.out, "(matches)"), std::vector<std::string>{"PNG file  (matches)"});
  EXPECT_EQ(linesWith(r.out, "PNG chunk").size(), 1u);
  const Result elf = run({"--list", "/bin/ls", kDef});
  EXPECT_EQ(linesWith(elf.out, "(matches)"), std::vector<std::string>{"ELF file  (matches)"});
  // Even a FILE that reads as a definition file is the file laid out.
  const Result self = run({"--list", kDef, kDef});
  EXPECT_TRUE(linesWith(self.out, "(matches)").empty());
  EXPECT_EQ(self.status, kBatchDone);
}

// --check --examples: an example of each construct, and below a fault the
// example of the construct its line starts with.
TEST(CheckExamples, EveryConstructAndBesideEachFault) {
  const Result all = run({"--check", "--examples"});
  ASSERT_EQ(all.status, kBatchDone) << all.err;
  // Each construct has a line of its own, its words first, its example below.
  std::vector<std::string> heads;
  std::istringstream lines(all.out);
  for (std::string l; std::getline(lines, l);)
    if (!l.empty() && l[0] != ' ') heads.push_back(l.substr(0, l.find(':')));
  for (const char* words :
       {"field", "*", "= &", "CHOOSE", "UNTIL", "LINK", "AT", "ALIGN ALIGNF", "ORDER",
        "IF ELSE ENDIF", "CRC32 ADLER32 SUM16 SUM8", "MAGIC", "include", "expressions"})
    EXPECT_EQ(std::count(heads.begin(), heads.end(), words), 1) << words;
  EXPECT_EQ(linesWith(all.out, "    CHOOSE type").size(), 1u);
  test::TempDir dir;
  const std::string bad = dir.file("bad.DEF");
  std::ofstream(bad, std::ios::binary)
      << "BWX 3.10\r\n/S\r\nn: U8 1\r\nC n+ x\r\nCHOOSE\r\nALIGN 0\r\nFOO 1\r\n";
  const Result plain = run({"--check", bad});
  const Result shown = run({"--check", "--examples", bad});
  EXPECT_EQ(plain.status, kBatchFaultsFound);
  EXPECT_EQ(shown.status, kBatchFaultsFound);
  EXPECT_EQ(linesWith(plain.out, "    ").size(), 0u);
  // The fault lines stay as they were, each followed by its example.
  const std::vector<std::string> faults = linesWith(shown.out, bad + ":");
  EXPECT_EQ(faults, linesWith(plain.out, bad + ":"));
  EXPECT_NE(shown.out.find("Invalid expression \"n+\"\n    C (n+1)*4 Table\n"), std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("Missing follower\n    type: C 4 Chunk type\n    CHOOSE type\n"),
            std::string::npos);
  EXPECT_NE(shown.out.find("Invalid follower \"0\"\n    ALIGN 4\n"), std::string::npos);
  EXPECT_NE(shown.out.find("Invalid ID \"FOO\"\n"), std::string::npos);  // no construct: none
  EXPECT_EQ(shown.out.find("Invalid ID \"FOO\"\n    "), std::string::npos);
}

}  // namespace
}  // namespace bwx
