// Record walks that land on the next record: each walks a real file made by
// the format's own tool from its first record to its end with Ctrl-PgDn
// and compares every record's offset with the tool's listing (or, where
// the tool lists none, with the format's own rules).

#include "format_fixture.h"

namespace bwx {
namespace {

class Walks : public test::FormatTest {
 protected:
  void makeFiles() {
    ::setenv("TZ", "UTC", 1);
    sh("printf 'hello world\\n' > a.txt && printf 'odd\\n' > b.txt && seq 1 300 > c.txt && "
       "printf '' > e.txt && touch -d @1709647642 a.txt b.txt c.txt e.txt");
  }
};

// "rw-r--r-- 0/0 12 ... a.txt 0x44": ar tvO lists where each member's data
// starts; the member before it ends on an even offset.
TEST_F(Walks, ArMembersMatchArListing) {
  BWX_NEED_TOOLS("ar");
  makeFiles();
  sh("ar rcD lib.a b.txt a.txt c.txt e.txt");
  std::istringstream list(sh("ar tvO lib.a"));
  std::string mode, owner, size, mon, day, time, year, name, offset;
  lay("ar member", "lib.a", 8);
  int members = 0;
  while (list >> mode >> owner >> size >> mon >> day >> time >> year >> name >> offset) {
    SCOPED_TRACE(name);
    if (members++ > 0) next();
    EXPECT_EQ(layout_.base + 60, test::number(offset));
    EXPECT_EQ(text("ar_name"), name + "/");
    EXPECT_EQ(num("ar_size"), std::stoull(size));
  }
  EXPECT_EQ(members, 4);
  EXPECT_EQ(layout_.end, test::readFile(path("lib.a")).size());
}

// The names cpio lists, in order, each member's header, name and data
// padded to 4 bytes, up to the trailer.
TEST_F(Walks, CpioNewcMembersMatchCpioListing) {
  BWX_NEED_TOOLS("cpio");
  makeFiles();
  sh("printf 'a.txt\\nb.txt\\nc.txt\\ne.txt\\n' | cpio -o -H newc > c.cpio 2>/dev/null");
  std::istringstream names(sh("cpio -it < c.cpio 2>/dev/null"));
  std::vector<std::string> want, walked;
  for (std::string n; std::getline(names, n);) want.push_back(n);
  want.push_back("TRAILER!!!");
  lay("cpio newc member", "c.cpio");
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (i > 0) next();
    EXPECT_EQ(text("c_magic"), "070701");
    EXPECT_EQ(layout_.base % 4, 0u);
    walked.push_back(text("name"));
  }
  EXPECT_EQ(walked, want);
  EXPECT_EQ(text("name"), "TRAILER!!!");
}

// "block 0: -rw-r--r-- 0/0 12 2024-03-05 14:07 a.txt": tar -R lists the
// block each member's header starts in.
TEST_F(Walks, TarMembersMatchTarBlockListing) {
  BWX_NEED_TOOLS("tar");
  makeFiles();
  sh("tar --format=ustar --owner=0 --group=0 -cf t.tar a.txt c.txt e.txt b.txt");
  std::istringstream list(sh("tar --numeric-owner -tvR -f t.tar"));
  std::string line;
  lay("tar member", "t.tar");
  int members = 0;
  while (std::getline(list, line)) {
    if (line.find("**") != std::string::npos) break;  // the blocks of zeros at the end
    SCOPED_TRACE(line);
    if (members++ > 0) next();
    EXPECT_EQ(layout_.base, 512 * std::stoull(test::grab(line, R"(block (\d+):)")));
    EXPECT_EQ(text("name"), test::grab(line, R"((\S+)$)"));
    EXPECT_EQ(num("size"), std::stoull(test::grab(line, R"(\d+/\d+\s+(\d+) )")));
  }
  EXPECT_EQ(members, 4);
}

// GNU tar's long names (an "L" member before the file), pax extended headers
// ("x", "path=..." records) and a GNU sparse file ("S", its map and real size
// in the GNU header's own fields), walked member by member against Python's
// tarfile, which reads each member's chain of headers: "0 1536 5 0 d".
TEST_F(Walks, TarExtendedHeadersMatchPythonTarfile) {
  BWX_NEED_TOOLS("tar", "python3", "truncate");
  const std::string longName = "d/" + std::string(120, 'x');
  sh("mkdir -p d && echo hi > '" + longName +
     "' && truncate -s 1M sp && printf abc | dd of=sp bs=1 seek=300000 conv=notrunc 2>/dev/null && "
     "tar --format=gnu -cf g.tar d && tar --format=pax -cf p.tar d && "
     "tar --format=gnu -S -cf s.tar sp");
  for (const char* file : {"g.tar", "p.tar", "s.tar"}) {
    SCOPED_TRACE(file);
    std::istringstream list(sh(std::string("python3 -c 'import tarfile, sys\n"
                                           "for m in tarfile.open(sys.argv[1]):\n"
                                           "  print(m.offset, m.offset_data, m.size, "
                                           "len(m.sparse or []), m.name)' ") +
                               file));
    lay("tar member", file);
    int records = 0;
    for (std::uint64_t offset, data, size, sparse; list >> offset >> data >> size >> sparse;) {
      std::string name;
      list >> name;
      SCOPED_TRACE(name);
      // The chain: an extended header (with its data) first, then the member's own.
      if (records++ > 0) next();
      EXPECT_EQ(layout_.base, offset);
      if (data - offset > 512) {
        if (std::string(file) == "g.tar") {
          EXPECT_EQ(text("typeflag"), "L");
          EXPECT_EQ(text("long name"), name);
        } else {
          EXPECT_EQ(text("typeflag"), "x");
          // a name beyond the header's 100 characters travels as a path record
          const std::string record = name.size() > 100 ? " path=" + name + "\n" : " mtime=";
          EXPECT_NE(text("pax records").find(record), std::string::npos);
        }
        next();
        EXPECT_EQ(layout_.base + 512, data);
      }
      if (sparse > 0) {
        EXPECT_EQ(text("typeflag"), "S");
        EXPECT_EQ(num("realsize"), size);
        // "0 4096 299008 3": the map's first two pieces, offset and size each
        std::istringstream map(sh(std::string("python3 -c 'import tarfile, sys\n"
                                              "m = tarfile.open(sys.argv[1]).next()\n"
                                              "print(*[x for p in m.sparse[:2] for x in p])' ") +
                                  file));
        for (int i = 0; i < 2; ++i) {
          std::uint64_t at, bytes;
          ASSERT_TRUE(map >> at >> bytes);
          EXPECT_EQ(num("sparse offset " + std::to_string(i)), at);
          EXPECT_EQ(num("sparse numbytes " + std::to_string(i)), bytes);
        }
      }
    }
    EXPECT_EQ(records, std::string(file) == "s.tar" ? 1 : 2);
  }
}

// metaflac lists each block's type and length; the blocks follow "fLaC"
// one after the other up to the frames.
TEST_F(Walks, FlacMetadataBlocksMatchMetaflac) {
  BWX_NEED_TOOLS("sox", "metaflac");
  sh("sox -n -r 8000 -c 1 s.flac synth 1 sine 440 && "
     "metaflac --add-seekpoint=2x --set-tag=TITLE=walk --add-padding=37 s.flac");
  const std::string l = sh("metaflac --list s.flac");
  std::regex block(R"(type: (\d+) \((\w+)\)\n\s+is last: (\w+)\n\s+length: (\d+))");
  lay("FLAC metadata block", "s.flac", 4);
  FileOffset at = 4;
  int blocks = 0;
  for (std::sregex_iterator it(l.begin(), l.end(), block), end; it != end; ++it, ++blocks) {
    SCOPED_TRACE((*it)[2].str());
    if (blocks > 0) next();
    EXPECT_EQ(layout_.base, at);
    std::istringstream parts(value("last,type,size"));
    std::uint64_t last, type, size;
    parts >> last >> type >> size;
    EXPECT_EQ(type, std::stoull((*it)[1]));
    EXPECT_EQ(last, (*it)[3] == "true" ? 1u : 0u);
    EXPECT_EQ(size, std::stoull((*it)[4]));
    at += 4 + size;
  }
  EXPECT_GE(blocks, 4);
  EXPECT_EQ(layout_.end, at);
  EXPECT_EQ(test::be(test::readFile(path("s.flac")), at, 2) & 0xFFFE, 0xFFF8u);  // a frame
}

// RIFF and AIFF chunks, walked to the end of a file that sox wrote with
// one chunk of odd size added (its pad byte belongs to it), against the
// chunks' own sizes.
TEST_F(Walks, RiffAndAiffChunksOfOddSizeMatchTheirSizes) {
  BWX_NEED_TOOLS("sox", "python3");
  sh("sox -n -r 8000 -c 1 -b 16 w.wav synth 0.01 sine 440 && "
     "sox -n -r 8000 -c 1 -b 16 a.aiff synth 0.01 sine 440 && python3 -c '\n"
     "import struct\n"
     "for name, order in ((\"w.wav\", \"<\"), (\"a.aiff\", \">\")):\n"
     "  b = open(name, \"rb\").read()\n"
     "  odd = b\"bwx \" + struct.pack(order + \"I\", 3) + b\"abc\" + bytes(1)\n"
     "  b = b[:12] + odd + b[12:]\n"
     "  b = b[:4] + struct.pack(order + \"I\", len(b) - 8) + b[8:]\n"
     "  open(name, \"wb\").write(b)\n"
     "'");
  for (const auto& [name, title] :
       {std::pair<const char*, const char*>{"w.wav", "RIFF chunk"}, {"a.aiff", "AIFF chunk"}}) {
    SCOPED_TRACE(name);
    const std::string b = test::readFile(path(name));
    const bool big = std::string(name) == "a.aiff";
    std::vector<FileOffset> want, walked;
    for (FileOffset p = 12; p < b.size();) {
      want.push_back(p);
      const std::uint64_t n = big ? test::be(b, p + 4, 4) : test::le(b, p + 4, 4);
      p += 8 + n + (n & 1);
    }
    lay(title, name, 12);
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (i > 0) next();
      walked.push_back(layout_.base);
    }
    EXPECT_EQ(walked, want);
    EXPECT_EQ(layout_.end, b.size());
  }
}

// "WAV headers" reads the chunk after fmt where fmt's size says: 18 for
// float samples, 40 for WAVE_FORMAT_EXTENSIBLE.
TEST_F(Walks, WavHeadersFindTheChunkAfterAnyFmtSize) {
  BWX_NEED_TOOLS("sox");
  sh("sox -n -r 8000 -c 1 -b 16 p.wav synth 0.01 sine 440 && "
     "sox -n -r 8000 -c 1 -e floating-point -b 32 f.wav synth 0.01 sine 440 && "
     "sox -n -r 8000 -c 3 -b 16 x.wav synth 0.01 sine 440");
  for (const auto& [name, fmt, after] :
       {std::tuple<const char*, std::uint64_t, const char*>{"p.wav", 16, "data"},
        {"f.wav", 18, "fact"},
        {"x.wav", 40, "fact"}}) {
    SCOPED_TRACE(name);
    lay("WAV headers", name);
    EXPECT_EQ(num("ckSize", 1), fmt);
    EXPECT_EQ(text("ckID", 2), after);
    EXPECT_EQ(at("ckID", 2), 12 + 8 + fmt);
  }
}

}  // namespace
}  // namespace bwx
