// More records of bundled formats: BMP palettes and the OS/2 core header
// (convert, against file and identify), SQLite's b-tree page headers and
// its write-ahead log (sqlite3 and its Python module, against dbstat and
// the log's own checksum), and RF64's ds64 chunk (ffmpeg, against ffprobe).

#include "format_fixture.h"

namespace bwx {
namespace {

class MiscRecords : public test::FormatTest {};

// "PC bitmap, OS/2 1.x format, 8 x 2 x 1", "0: (255,0,0) #FF0000 red"
TEST_F(MiscRecords, BmpPalettesAndCoreHeaderMatchFileAndIdentify) {
  BWX_NEED_TOOLS("convert", "identify", "file");
  sh("convert -size 4x2 xc:red xc:blue +append -type palette BMP2:core.bmp && "
     "convert -size 2x2 xc:red xc:lime xc:blue xc:white +append -type palette BMP3:v3.bmp");
  std::regex colour(R"(\n\s+(\d+): \((\d+),(\d+),(\d+)\))");
  struct Case {
    const char* file;
    const char* header;
    const char* entry;
    FileOffset headerSize, entrySize;
  };
  for (const Case& c : {Case{"core.bmp", "BMP core header", "BMP core palette entry", 12, 3},
                        Case{"v3.bmp", "BMP info header", "BMP palette entry", 40, 4}}) {
    SCOPED_TRACE(c.file);
    const std::string f = sh(std::string("file -b ") + c.file);
    const std::string all = sh(std::string("identify -verbose ") + c.file);
    const std::string v = all.substr(all.find("Colormap:"));
    lay(c.header, c.file, 14);
    EXPECT_EQ(layout_.end - layout_.base, c.headerSize);
    const std::string blue = c.entrySize == 3 ? "rgbtBlue" : "rgbBlue";
    const std::string green = c.entrySize == 3 ? "rgbtGreen" : "rgbGreen";
    const std::string red = c.entrySize == 3 ? "rgbtRed" : "rgbRed";
    if (c.entrySize == 3) {
      EXPECT_EQ(num("bcSize"), 12u);
      EXPECT_NE(f.find("OS/2 1.x"), std::string::npos);
      EXPECT_EQ(std::to_string(num("bcWidth")) + " x " + std::to_string(num("bcHeight")) + " x " +
                    std::to_string(num("bcBitCount")),
                test::grab(f, R"((\d+ x \d+ x \d+))"));
    }
    lay(c.entry, c.file, 14 + c.headerSize);
    int i = 0;
    for (std::sregex_iterator it(v.begin(), v.end(), colour), end; it != end; ++it, ++i) {
      SCOPED_TRACE((*it)[0].str());
      if (i > 0) next();
      EXPECT_EQ(layout_.base, 14 + c.headerSize + c.entrySize * static_cast<FileOffset>(i));
      EXPECT_EQ(num(red), std::stoull((*it)[2]));
      EXPECT_EQ(num(green), std::stoull((*it)[3]));
      EXPECT_EQ(num(blue), std::stoull((*it)[4]));
    }
    EXPECT_GE(i, 2);
  }
}

// dbstat: "t|2|leaf|51" (name, page, page type, cells) for every page.
TEST_F(MiscRecords, SqliteBtreePagesMatchDbstat) {
  BWX_NEED_TOOLS("sqlite3");
  sh("sqlite3 d.db \"pragma page_size=1024; create table t(a, b); create index i on t(b); "
     "with recursive c(x) as (select 1 union all select x + 1 from c where x < 160) "
     "insert into t select x, printf('%0200d', x) from c;\"");
  const std::string stat =
      sh("sqlite3 d.db \"select pageno, pagetype, ncell from dbstat order by pageno;\"");
  std::istringstream rows(stat);
  std::string row;
  int interior = 0, pages = 0;
  while (std::getline(rows, row)) {
    SCOPED_TRACE(row);
    std::istringstream f(row);
    std::string page, type, cells;
    std::getline(f, page, '|');
    std::getline(f, type, '|');
    std::getline(f, cells, '|');
    if (type == "overflow") continue;
    const FileOffset at = (std::stoull(page) - 1) * 1024 + (page == "1" ? 100 : 0);
    const bool internal = type == "internal";
    lay(internal ? "SQLite interior b-tree page header" : "SQLite b-tree page header", "d.db", at);
    // Index and table pages differ in their type: 2 and 10 for an index.
    const std::uint64_t kind = num("page type");
    EXPECT_TRUE(internal ? kind == 2 || kind == 5 : kind == 10 || kind == 13) << kind;
    EXPECT_EQ(num("number of cells"), std::stoull(cells));
    EXPECT_LE(num("start of the cell content area"), 1024u);
    interior += internal;
    ++pages;
  }
  EXPECT_GE(interior, 1);
  EXPECT_GE(pages, 10);
}

// The log, copied while the connection that writes it is still open;
// its header and each frame's header against PRAGMA page_size and
// page_count, and the header's checksum computed here as SQLite does.
TEST_F(MiscRecords, SqliteWalHeaderAndFramesMatchTheDatabase) {
  BWX_NEED_TOOLS("python3");
  const std::string p =
      sh("python3 -c '\n"
         "import sqlite3, shutil\n"
         "con = sqlite3.connect(\"w.db\")\n"
         "con.execute(\"pragma journal_mode=wal\")\n"
         "con.execute(\"pragma wal_autocheckpoint=0\")\n"
         "con.execute(\"create table t(a, b)\")\n"
         "for i in range(60): con.execute(\"insert into t values(?, ?)\", (i, \"x\" * 200))\n"
         "con.commit()\n"
         "shutil.copy(\"w.db-wal\", \"copy.wal\")\n"
         "print(con.execute(\"pragma page_size\").fetchone()[0],\n"
         "      con.execute(\"pragma page_count\").fetchone()[0])\n"
         "'");
  std::istringstream in(p);
  std::uint64_t pageSize = 0, pageCount = 0;
  in >> pageSize >> pageCount;
  const std::string wal = test::readFile(path("copy.wal"));
  lay("SQLite WAL header", "copy.wal");
  EXPECT_EQ(num("magic") & ~1u, 0x377F0682u);
  EXPECT_EQ(num("file format version"), 3007000u);
  EXPECT_EQ(num("database page size"), pageSize);
  // The checksum runs over the first 24 bytes as 32-bit words in the byte
  // order the magic names.
  const bool bigWords = (num("magic") & 1) != 0;
  std::uint32_t s0 = 0, s1 = 0;
  for (int i = 0; i < 24; i += 8) {
    auto word = [&](int at) {
      return static_cast<std::uint32_t>(bigWords ? test::be(wal, at, 4) : test::le(wal, at, 4));
    };
    s0 += word(i) + s1;
    s1 += word(i + 4) + s0;
  }
  EXPECT_EQ(num("checksum-1"), s0);
  EXPECT_EQ(num("checksum-2"), s1);
  const std::uint64_t salt1 = num("salt-1"), salt2 = num("salt-2");
  const std::uint64_t frames = (wal.size() - 32) / (24 + pageSize);
  ASSERT_GE(frames, 2u);
  std::uint64_t lastCommit = 0;
  for (std::uint64_t f = 0; f < frames; ++f) {
    SCOPED_TRACE(f);
    lay("SQLite WAL frame header", "copy.wal", 32 + f * (24 + pageSize));
    EXPECT_EQ(num("salt-1"), salt1);
    EXPECT_EQ(num("salt-2"), salt2);
    EXPECT_GE(num("page number"), 1u);
    EXPECT_LE(num("page number"), pageCount);
    if (num("database size after commit") != 0) lastCommit = num("database size after commit");
  }
  EXPECT_EQ(lastCommit, pageCount);  // the last commit leaves the database this long
}

// "duration_ts=8000": the ds64 chunk's sample count, and the sizes that
// do not fit the 32-bit fields (left at FFFFFFFF).
TEST_F(MiscRecords, Rf64Ds64ChunkMatchesFfprobe) {
  BWX_NEED_TOOLS("ffmpeg", "ffprobe");
  sh("ffmpeg -v error -f lavfi -i sine=duration=1:sample_rate=8000 -rf64 always -y r.wav");
  const std::string p = sh("ffprobe -v error -show_streams r.wav");
  const std::string bytes = test::readFile(path("r.wav"));
  lay("RF64 header and ds64 chunk", "r.wav");
  EXPECT_EQ(text("ckID") + text("WAVEID") + text("ds64 ckID"), "RF64WAVEds64");
  EXPECT_EQ(value("ckSize"), "FFFFFFFF");
  EXPECT_EQ(num("riffSize"), bytes.size() - 8);
  EXPECT_EQ(num("sampleCount"), test::number(test::grab(p, R"(duration_ts=(\d+))")));
  EXPECT_EQ(num("dataSize"), num("sampleCount") * test::number(test::grab(p, R"(channels=(\d+))")) *
                                 test::number(test::grab(p, R"(bits_per_sample=(\d+))")) / 8);
  const std::size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos);
  EXPECT_EQ(bytes.size() - data - 8, num("dataSize"));
  EXPECT_EQ(bytes.substr(layout_.end, 4), "fmt ");  // the next chunk follows ds64
}

}  // namespace
}  // namespace bwx
