// The records behind the data of gzip and ZIP files: gzip's trailer, the
// data descriptors of a jar (written with general purpose bit 3) and the
// Zip64 end records, held against gzip -lv and zipinfo -v.

#include "format_fixture.h"

namespace bwx {
namespace {

class ArchiveRecords : public test::FormatTest {};

// "defla 9d1d2ab0 Mar  5 14:07  40  70 44.3% n.txt": the CRC and the size.
TEST_F(ArchiveRecords, GzipTrailerMatchesGzipList) {
  BWX_NEED_TOOLS("gzip", "seq");
  sh("seq 1 2000 > n.txt && gzip -k n.txt");
  const std::string l = sh("gzip -lv n.txt.gz");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(l, m,
                                std::regex(R"(\n\w+\s+([0-9a-f]{8}) .*\s+(\d+)\s+(\d+)\s+)"
                                           R"([\d.]+% )")))
      << l;
  const std::uint64_t size = test::readFile(path("n.txt.gz")).size();
  lay("gzip member trailer", "n.txt.gz", size - 8);
  EXPECT_EQ(num("CRC32"), std::stoull(m[1], nullptr, 16));
  EXPECT_EQ(num("ISIZE"), std::stoull(m[3]));
  EXPECT_EQ(m[2].str(), std::to_string(size));
  EXPECT_EQ(layout_.end, size);
}

// jar writes every entry with a data descriptor behind its data; the
// next local header starts right behind the descriptor.
TEST_F(ArchiveRecords, ZipDataDescriptorsMatchZipinfo) {
  BWX_NEED_TOOLS("jar", "zipinfo");
  sh("mkdir -p j && printf 'one\\n' > j/a.txt && seq 1 300 > j/b.txt && cd j && "
     "jar cf ../t.jar a.txt b.txt");
  const std::string v = sh("zipinfo -v t.jar");
  std::regex entry(
      R"(offset of local header from start of archive:\s+(\d+)[\s\S]*?extended local header:\s+(\w+)[\s\S]*?32-bit CRC value \(hex\):\s+([0-9a-f]+)\n\s+compressed size:\s+(\d+) bytes\n\s+uncompressed size:\s+(\d+) bytes)");
  const std::string bytes = test::readFile(path("t.jar"));
  int descriptors = 0;
  for (std::sregex_iterator it(v.begin(), v.end(), entry), end; it != end; ++it) {
    SCOPED_TRACE((*it)[1].str());
    const FileOffset local = std::stoull((*it)[1]);
    lay("ZIP local file header", "t.jar", local);
    EXPECT_EQ(num("general purpose bit flag") & 8, (*it)[2] == "yes" ? 8u : 0u);
    if ((*it)[2] != "yes") continue;
    EXPECT_EQ(num("compressed size"), 0u);  // in the descriptor instead
    const FileOffset data = at("file data");
    lay("ZIP data descriptor", "t.jar", data + std::stoull((*it)[4]));
    EXPECT_EQ(value("signature"), "08074B50");
    EXPECT_EQ(num("crc-32"), std::stoull((*it)[3], nullptr, 16));
    EXPECT_EQ(num("compressed size"), std::stoull((*it)[4]));
    EXPECT_EQ(num("uncompressed size"), std::stoull((*it)[5]));
    // The next record starts behind it: a local header or the central directory.
    const std::string next = bytes.substr(layout_.end, 4);
    EXPECT_TRUE(next == "PK\x03\x04" || next == "PK\x01\x02") << layout_.end;
    ++descriptors;
  }
  EXPECT_GE(descriptors, 3);  // the manifest's folder, the manifest and the two files
}

// zip -fz writes the Zip64 end record and its locator before the end record.
TEST_F(ArchiveRecords, Zip64EndRecordsMatchZipinfo) {
  BWX_NEED_TOOLS("zip", "zipinfo");
  sh("printf 'x' > a && printf 'yy' > b && zip -q -fz z.zip a b");
  const std::string v = sh("zipinfo -v z.zip");
  const std::string bytes = test::readFile(path("z.zip"));
  const std::size_t locator = bytes.rfind(std::string("PK\x06\x07", 4));
  ASSERT_NE(locator, std::string::npos);
  lay("ZIP64 end of central directory locator", "z.zip", locator);
  EXPECT_EQ(value("signature"), "07064B50");
  EXPECT_EQ(num("total number of disks"), 1u);
  const FileOffset record = num("relative offset of the zip64 end of central directory record");
  lay("ZIP64 end of central directory record", "z.zip", record);
  EXPECT_EQ(value("signature"), "06064B50");
  EXPECT_EQ(layout_.end, locator);  // the locator follows the record
  // "central directory contains 2 entries.", "is 172 (...) bytes long",
  // "first entry ... at offset 78 (...)"
  EXPECT_EQ(num("total number of entries in the central directory"),
            test::number(test::grab(v, R"(central directory contains (\d+) entr)")));
  EXPECT_EQ(num("size of the central directory"),
            test::number(test::grab(v, R"(The central directory is (\d+) )")));
  EXPECT_EQ(num("offset of start of central directory"),
            test::number(test::grab(v, R"(from the beginning of the zipfile\s+is (\d+))")));
  EXPECT_EQ(record, test::number(test::grab(v, R"(Actual end-cent-dir record offset:\s+(\d+))")));
}

// ZIP64 extended information in the extra fields: zip -fz writes the
// uncompressed size there; Python's zipfile, told to use ZIP64 past 40
// bytes, the sizes and local header offsets as well, and for c.txt the
// offset alone. zipinfo -v lists each entry's offset and sizes.
TEST_F(ArchiveRecords, Zip64ExtraFieldsMatchZipinfo) {
  BWX_NEED_TOOLS("zip", "zipinfo", "python3");
  sh("printf hello > a.txt && seq 1 2000 > b.txt && zip -q -fz z.zip a.txt b.txt && "
     "python3 -c 'import zipfile\n"
     "zipfile.ZIP64_LIMIT = 40\n"
     "with zipfile.ZipFile(\"o.zip\", \"w\") as z:\n"
     "  z.writestr(\"a.txt\", \"hello\")\n"
     "  z.writestr(\"b.txt\", \"x\" * 100)\n"
     "  z.writestr(\"c.txt\", \"yy\")'");
  for (const char* file : {"z.zip", "o.zip"}) {
    SCOPED_TRACE(file);
    const std::string v = sh(std::string("zipinfo -v ") + file);
    std::vector<std::uint64_t> offsets, packed, sizes;
    std::regex entry(R"(offset of local header from start of archive:\s+(\d+)(?:.*\n)*?\s+)"
                     R"(compressed size:\s+(\d+) bytes\n\s+uncompressed size:\s+(\d+) bytes)");
    for (std::sregex_iterator it(v.begin(), v.end(), entry), end; it != end; ++it) {
      offsets.push_back(std::stoull((*it)[1]));
      packed.push_back(std::stoull((*it)[2]));
      sizes.push_back(std::stoull((*it)[3]));
    }
    ASSERT_GE(offsets.size(), 2u);
    int wide = 0;
    lay("ZIP central directory with extra fields", file,
        test::number(test::grab(v, R"(from the beginning of the zipfile\s+is (\d+))")));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      SCOPED_TRACE(i);
      if (i > 0) next();
      // a field of FFFFFFFF has its value in the ZIP64 extra field
      auto field = [&](const char* narrow, const char* wideCaption) {
        if (num(narrow) != 0xFFFFFFFFu) return num(narrow);
        ++wide;
        return num(wideCaption);
      };
      EXPECT_EQ(field("relative offset of local header", "Relative Header Offset"), offsets[i]);
      EXPECT_EQ(field("compressed size", "Compressed Size"), packed[i]);
      EXPECT_EQ(field("uncompressed size", "Original Size"), sizes[i]);
      const std::uint64_t at = offsets[i];
      lay("ZIP local file header with extra fields", file, at);
      if (num("compressed size") == 0xFFFFFFFFu) {
        EXPECT_EQ(num("Compressed Size"), packed[i]);
        EXPECT_EQ(num("Original Size"), sizes[i]);
      }
      lay("ZIP central directory with extra fields", file,
          test::number(test::grab(v, R"(from the beginning of the zipfile\s+is (\d+))")));
      for (std::size_t k = 0; k < i; ++k) next();
    }
    EXPECT_GE(wide, 2);
  }
}

}  // namespace
}  // namespace bwx
