// Archive and compressed formats, made by ar, dpkg-deb, tar, cpio, zip,
// gzip, xz and zstd, held against what those tools list.

#include "format_fixture.h"

namespace bwx {
namespace {

// Each test has a real tool build a small archive, lays a named record of the format over it at a
// file offset, and compares the decoded fields with the tool's own listing or with known input
// values. Calls to text, value, num and layout_ speak of the record laid last, so lay or next must
// come before them. Where a format chains its records, the test computes the next offset or calls
// next, then checks that the chain ends where the tool says. makeFiles has to run before a command
// that packs a.txt or b.txt.
class Archives : public test::FormatTest {
 protected:
  // Two small files with a known time stamp (TZ is UTC in these tests).
  void makeFiles() {
    ::setenv("TZ", "UTC", 1);
    // The sizes are 12 and 26 bytes, newlines included, and the time is 2024-03-05 14:07:22 UTC.
    // The tests below rely on these numbers, so a change of text or time here must be carried into
    // them.
    sh("printf 'hello world\\n' > a.txt && printf 'second file, a bit longer\\n' > b.txt && "
       "touch -d @1709647642 a.txt b.txt");
  }
};

// The bits of a permission text such as "rw-r--r--".
unsigned permissions(const std::string& rwx) {
  // Takes the last nine characters, so a leading file type letter does no harm, and shifts in a 1
  // for whatever is not a dash: "rw-r--r--" gives 110100100, which is 0644. The text must have at
  // least nine characters; with fewer the subtraction wraps and substr throws.
  unsigned bits = 0;
  for (char c : rwx.substr(rwx.size() - 9)) bits = bits << 1 | (c != '-');
  return bits;
}

// "rw-r--r-- 0/0     12 Jan  1 00:00 1970 a.txt 0x44": the last word is
// where the member's data starts, right behind its 60-byte header.
TEST_F(Archives, ArMembersMatchArListing) {
  BWX_NEED_TOOLS("ar");
  makeFiles();
  // D makes ar write zero for owner, group and time, so the listing does not depend on who runs
  // the test.
  sh("ar rcD lib.a a.txt b.txt");
  lay("ar archive", "lib.a");
  EXPECT_EQ(value("Signature"), "!<arch>\n");
  // O adds the data offset as the last word of each line, which the loop needs to find the
  // headers.
  std::istringstream list(sh("ar tvO lib.a"));
  std::string mode, owner, size, mon, day, time, year, name, offset;
  int members = 0;
  // The date takes four of the nine words. A member name with a space in it would shift the words
  // after it.
  while (list >> mode >> owner >> size >> mon >> day >> time >> year >> name >> offset) {
    SCOPED_TRACE(name);
    // For the first member 0x44 is 68, less 60 gives 8: the header follows directly on the 8-byte
    // signature.
    lay("ar file header", "lib.a", static_cast<FileOffset>(test::number(offset) - 60));
    EXPECT_EQ(text("ar_name"), name + "/");  // GNU ar ends a short name with "/"
    EXPECT_EQ(text("ar_size"), size);
    EXPECT_EQ(text("ar_uid") + "/" + text("ar_gid"), owner);
    // The header holds the mode as octal text with the file type in its upper bits; the mask
    // leaves the nine bits that the listing shows.
    EXPECT_EQ(std::stoul(text("ar_mode"), nullptr, 8) & 0777, permissions(mode));
    EXPECT_EQ(value("ar_fmag"), "600A");  // "`\n"
    ++members;
  }
  // Without this count an empty listing would skip the loop and pass.
  EXPECT_EQ(members, 2);
}

// A Debian package is an ar archive: debian-binary, control and data.
TEST_F(Archives, DebPackageMembersMatchArListing) {
  BWX_NEED_TOOLS("ar", "dpkg-deb");
  // -Zxz fixes the compressor, because the member names expected below end in .xz and the default
  // differs between systems.
  sh("mkdir -p pkg/DEBIAN pkg/usr/share/doc/t && printf 'hi\\n' > pkg/usr/share/doc/t/README && "
     "printf 'Package: t\\nVersion: 1\\nArchitecture: all\\nMaintainer: x <x@example.org>\\n"
     "Description: t\\n' > pkg/DEBIAN/control && dpkg-deb -Zxz --build pkg t.deb >/dev/null");
  std::istringstream list(sh("ar tvO t.deb"));
  std::string mode, owner, size, mon, day, time, year, name, offset;
  std::vector<std::string> names;
  while (list >> mode >> owner >> size >> mon >> day >> time >> year >> name >> offset) {
    lay("ar file header", "t.deb", static_cast<FileOffset>(test::number(offset) - 60));
    EXPECT_EQ(text("ar_size"), size);
    std::string shown = text("ar_name");
    // Strips the slash only where there is one, so the names compare alike whichever way the
    // writer ended them.
    if (!shown.empty() && shown.back() == '/') shown.pop_back();
    names.push_back(shown);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"debian-binary", "control.tar.xz", "data.tar.xz"}));
  // Laid from the start of the file, this record also reaches the first member's header, so
  // ar_name can be read without giving an offset.
  lay("ar archive", "t.deb");
  EXPECT_EQ(text("ar_name"), "debian-binary");
}

TEST_F(Archives, TarHeadersMatchTarListing) {
  BWX_NEED_TOOLS("tar");
  makeFiles();
  // The format is named because the default may be another one, and the numeric owner makes the
  // uid and gid fields all zeros.
  sh("tar --format=ustar --owner=0 --group=0 -cf t.tar a.txt b.txt");
  // "-rw-r--r-- 0/0  12 2024-03-05 14:07 a.txt"
  std::istringstream list(sh("tar --numeric-owner -tvf t.tar"));
  std::string mode, owner, size, date, time, name;
  FileOffset header = 0;
  while (list >> mode >> owner >> size >> date >> time >> name) {
    SCOPED_TRACE(name);
    lay("tar ustar header", "t.tar", header);
    EXPECT_EQ(layout_.end - layout_.base, 512u);
    EXPECT_EQ(text("name"), name);
    // The header has octal text and the listing decimal: 12 bytes stand in the header as 14 octal.
    EXPECT_EQ(std::stoull(text("size"), nullptr, 8), std::stoull(size));
    // The shell created the files, so 0644 holds under a umask of 022.
    EXPECT_EQ(std::stoull(text("mode"), nullptr, 8), 0644u);
    EXPECT_EQ(std::stoull(text("mtime"), nullptr, 8), 1709647642u);
    EXPECT_EQ(text("uid") + "/" + text("gid"), "0000000/0000000");
    EXPECT_EQ(value("typeflag"), "0");
    EXPECT_EQ(text("magic"), "ustar");
    // Steps over the header and the data rounded up to whole 512-byte blocks: for 12 bytes (12 +
    // 511) / 512 is 1, so the second header is at 512 + 512 = 1024.
    header += 512 + static_cast<FileOffset>((std::stoull(size) + 511) / 512 * 512);
  }
  // Two members of one header and one data block each. It also fails if the listing was empty,
  // since header would still be 0.
  EXPECT_EQ(header, 512u * 4);
}

TEST_F(Archives, CpioNewcHeadersMatchCpioListing) {
  BWX_NEED_TOOLS("cpio", "stat");
  makeFiles();
  sh("printf 'a.txt\\nb.txt\\n' | cpio -o -H newc > c.cpio 2>/dev/null");
  // The inode number differs on each run, so it is asked of the file itself. stoull stops at the
  // space after it, and the size is parsed from that space on.
  const std::string st = sh("stat -c '%i %s' a.txt");
  lay("cpio newc header", "c.cpio");
  EXPECT_EQ(text("c_magic"), "070701");
  EXPECT_EQ(std::stoull(text("c_ino"), nullptr, 16), std::stoull(st));
  EXPECT_EQ(std::stoull(text("c_filesize"), nullptr, 16), std::stoull(st.substr(st.find(' '))));
  // The regular file type, 0100000, together with the permissions 0644.
  EXPECT_EQ(std::stoull(text("c_mode"), nullptr, 16), 0100644u);
  EXPECT_EQ(std::stoull(text("c_mtime"), nullptr, 16), 1709647642u);
  EXPECT_EQ(std::stoull(text("c_namesize"), nullptr, 16), 6u);  // "a.txt" and its NUL
  EXPECT_EQ(text("name"), "a.txt");
  // "-rw-r--r--   1 root     root           12 Mar  5  2024 a.txt"
  const std::string list = sh("cpio -itv < c.cpio 2>/dev/null");
  EXPECT_EQ(std::stoull(text("c_nlink"), nullptr, 16),
            std::stoull(test::grab(list, R"(^\S+\s+(\d+))")));
}

TEST_F(Archives, GzipMemberHeaderMatchesFileAndGzip) {
  BWX_NEED_TOOLS("gzip", "file");
  makeFiles();
  // -N stores the name and time that are checked below; -k keeps a.txt.
  sh("gzip -kN a.txt");
  // "gzip compressed data, was "a.txt", last modified: Tue Mar  5 14:07:22 2024, from Unix"
  const std::string f = sh("file -b a.txt.gz");
  lay("gzip header with FNAME", "a.txt.gz");
  EXPECT_EQ(value("ID1") + value("ID2"), "1F8B");
  EXPECT_EQ(num("CM"), 8u);
  EXPECT_EQ(value("FLG"), "0 0 1 0 0 0");  // FNAME only
  EXPECT_EQ(value("MTIME"), test::grab(f, "last modified: ([^,]+),"));
  EXPECT_EQ(text("FNAME"), test::grab(f, "was \"([^\"]+)\""));
  EXPECT_EQ(num("OS"), 3u);
  EXPECT_NE(f.find("from Unix"), std::string::npos);
  // Ten fixed bytes, then "a.txt" with its NUL; the compressed data would start at 16.
  EXPECT_EQ(layout_.end, 10u + 6);
  // The method gzip itself reports.
  EXPECT_NE(sh("gzip -lv a.txt.gz").find("defla"), std::string::npos);
}

TEST_F(Archives, XzStreamHeaderAndFooterMatchXzList) {
  BWX_NEED_TOOLS("xz");
  makeFiles();
  struct Case {
    const char* check;
    const char* xzName;
    std::uint64_t id;
  };
  for (const Case& c :
       {Case{"crc32", "CRC32", 1}, Case{"crc64", "CRC64", 4}, Case{"sha256", "SHA-256", 10}}) {
    SCOPED_TRACE(c.check);
    // -k keeps a.txt for the next round, and -f lets that round overwrite the a.txt.xz of this
    // one.
    sh(std::string("xz -kf --check=") + c.check + " a.txt");
    // "stream 1 1 0 0 92 12 7.667 SHA-256 0" and "block 1 1 1 12 0 60 ..."
    const std::string robot = sh("xz --robot -lvv a.txt.xz");
    // The newline before the word ties the match to the start of a line; the same goes for the
    // block line below.
    std::istringstream stream(test::grab(robot, "\nstream\t([^\n]+)"));
    std::string n, blocks, compOffset, uncompOffset, compSize, uncompSize, ratio, check;
    ASSERT_TRUE(stream >> n >> blocks >> compOffset >> uncompOffset >> compSize >> uncompSize >>
                ratio >> check);
    EXPECT_EQ(check, c.xzName);
    std::istringstream block(test::grab(robot, "\nblock\t([^\n]+)"));
    std::string s, b, inFile, bCompOffset, bUncompOffset, totalSize;
    ASSERT_TRUE(block >> s >> b >> inFile >> bCompOffset >> bUncompOffset >> totalSize);

    lay("xz stream header", "a.txt.xz");
    EXPECT_EQ(value("Header Magic"), "FD 37 7A 58 5A 00");
    EXPECT_EQ(num("Check ID"), c.id);
    EXPECT_EQ(layout_.end, std::stoull(bCompOffset));  // the first block follows
    const FileOffset end = static_cast<FileOffset>(std::stoull(compSize));
    // The file is a single stream, so its compressed size is also the end of the 12-byte footer.
    // With the SHA-256 numbers above, the footer is at 92 - 12 = 80 and the index takes 92 - 12 -
    // 12 - 60 = 8 bytes, which the footer stores as 1, since (1 + 1) * 4 = 8.
    lay("xz stream footer", "a.txt.xz", end - 12);
    EXPECT_EQ(num("Check ID"), c.id);
    EXPECT_EQ(text("Footer Magic"), "YZ");
    // The index lies between the last block and the footer.
    EXPECT_EQ((num("Backward Size") + 1) * 4,
              std::stoull(compSize) - 12 - 12 - std::stoull(totalSize));
  }
}

TEST_F(Archives, ZstdFrameHeaderMatchesZstdList) {
  BWX_NEED_TOOLS("zstd", "file", "od");
  makeFiles();
  struct Case {
    const char* flag;
    const char* check;
    const char* contentChecksum;
  };
  for (const Case& c : {Case{"--check", "XXH64", "1"}, Case{"--no-check", "None", "0"}}) {
    SCOPED_TRACE(c.flag);
    sh(std::string("zstd -qf ") + c.flag + " a.txt -o a.zst");
    lay("zstd frame header", "a.zst");
    EXPECT_EQ(num("Magic_Number"), std::stoull(sh("od -An -tx4 -N4 a.zst"), nullptr, 16));
    // Frame_Content_Size_Flag, Single_Segment, unused, reserved,
    // Content_Checksum, Dictionary_ID_Flag.
    std::istringstream parts(value("Frame_Header_Descriptor"));
    std::string fcs, single, unused, reserved, checksum, dict;
    ASSERT_TRUE(parts >> fcs >> single >> unused >> reserved >> checksum >> dict);
    const std::string list = sh("zstd -lv a.zst 2>&1");
    EXPECT_NE(list.find(std::string("Check: ") + c.check), std::string::npos);
    EXPECT_EQ(checksum, c.contentChecksum);
    EXPECT_EQ(dict, "0");
    EXPECT_NE(sh("file -b a.zst").find("Dictionary ID: None"), std::string::npos);
    // One byte of content size follows in a single-segment frame this small.
    EXPECT_EQ(single, "1");
    EXPECT_EQ(fcs, "0");
    EXPECT_EQ(test::readFile(path("a.zst")).at(5),
              static_cast<char>(std::stoi(test::grab(list, R"(Decompressed Size: (\d+))"))));
  }
}

// Each local header leads, by its compressed size, to the next one; the
// central directory and its end record follow.
TEST_F(Archives, ZipRecordsMatchZipinfo) {
  BWX_NEED_TOOLS("zip", "zipinfo");
  makeFiles();
  sh("zip -q z.zip a.txt b.txt");
  const std::string v = sh("zipinfo -v z.zip");
  const std::uint64_t cdSize = test::number(test::grab(v, R"(central directory is (\d+))"));
  const std::uint64_t cdOffset =
      test::number(test::grab(v, R"(beginning of the zipfile\s+is (\d+))"));
  const std::uint64_t eocd =
      test::number(test::grab(v, R"(Actual end-cent-dir record offset:\s+(\d+))"));

  // zipinfo's entries in order: name, local header offset, CRC, sizes.
  struct Entry {
    std::string name;
    std::uint64_t local, crc, csize, usize;
  };
  std::vector<Entry> entries;
  std::regex entry(
      R"(Central directory entry #\d+:\n-+\n\n  (\S+)\n\n  offset of local header from start of archive:\s+(\d+)[\s\S]*?32-bit CRC value \(hex\):\s+([0-9a-f]+)\n  compressed size:\s+(\d+)[\s\S]*?uncompressed size:\s+(\d+))");
  for (std::sregex_iterator it(v.begin(), v.end(), entry), end; it != end; ++it) {
    entries.push_back({(*it)[1], std::stoull((*it)[2]), std::stoull((*it)[3], nullptr, 16),
                       std::stoull((*it)[4]), std::stoull((*it)[5])});
  }
  ASSERT_EQ(entries.size(), 2u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    if (i == 0) {
      lay("ZIP local file header", "z.zip");
    } else {
      next();
    }
    EXPECT_EQ(layout_.base, entries[i].local);
    EXPECT_EQ(num("signature"), 0x04034B50u);
    EXPECT_EQ(text("file name"), entries[i].name);
    EXPECT_EQ(num("crc-32"), entries[i].crc);
    EXPECT_EQ(num("compressed size"), entries[i].csize);
    EXPECT_EQ(num("uncompressed size"), entries[i].usize);
    EXPECT_EQ(value("last mod file time and date"), "Tue Mar  5 14:07:22 2024");
  }
  EXPECT_EQ(layout_.end, cdOffset);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    if (i == 0) {
      lay("ZIP central directory", "z.zip", static_cast<FileOffset>(cdOffset));
    } else {
      next();
    }
    EXPECT_EQ(num("signature"), 0x02014B50u);
    EXPECT_EQ(text("file name"), entries[i].name);
    EXPECT_EQ(num("relative offset of local header"), entries[i].local);
    EXPECT_EQ(num("crc-32"), entries[i].crc);
    EXPECT_EQ(num("version made by") >> 8, 3u);  // Unix
  }
  EXPECT_EQ(layout_.end, eocd);
  lay("ZIP end of central directory", "z.zip", static_cast<FileOffset>(eocd));
  EXPECT_EQ(num("signature"), 0x06054B50u);
  EXPECT_EQ(num("total number of entries in the central directory"), entries.size());
  EXPECT_EQ(num("size of the central directory"), cdSize);
  EXPECT_EQ(num("offset of start of central directory"), cdOffset);
  EXPECT_EQ(num(".ZIP file comment length"), 0u);
}

TEST_F(Archives, Bzip2StreamHeaderMatchesFileAndBzip2) {
  BWX_NEED_TOOLS("bzip2", "file");
  makeFiles();
  // The lowest and the highest level, whose digit is also the block size in units of 100k.
  for (int level : {1, 9}) {
    SCOPED_TRACE(level);
    sh("bzip2 -kf -" + std::to_string(level) + " a.txt");
    // "bzip2 compressed data, block size = 900k"
    const std::string f = sh("file -b a.txt.bz2");
    // "[1: huff+mtf rt+rld {0x4eece836, 0x4eece836}]": the block's stored and computed CRC.
    const std::string t = sh("bzip2 -tvvvv a.txt.bz2 2>&1");
    lay("bzip2 stream header", "a.txt.bz2");
    EXPECT_EQ(value("signature") + value("version"), "BZh");
    // The header stores just the digit: "9" with "00k" gives the "900k" that file prints.
    EXPECT_EQ(value("level") + "00k", test::grab(f, R"(block size = (\d+k))"));
    EXPECT_EQ(value("block magic"), "31 41 59 26 53 59");
    // The pattern takes the first number in the braces, the stored CRC, as that is the one the
    // header field holds.
    EXPECT_EQ(num("block CRC"), test::number(test::grab(t, R"(\{(0x[0-9a-f]+),)")));
  }
}

}  // namespace
}  // namespace bwx
