// Windows file formats: an installer database made by msibuild and a
// cabinet made by gcab, held against olefile and gcab's listing; and a
// shortcut, a registry hive and an event log written here from the formats'
// documentation (no Debian tool writes them), held against lnkinfo,
// regfinfo and evtxinfo and against the bytes the writer put there.

#include "format_fixture.h"

namespace bwx {
namespace {

// Fixture for the tests below. Each makes a sample file, puts a named structure over it with lay,
// at an offset if it is not at the start, and compares the fields then read with a reference. A
// later lay replaces the structure, so offsets needed afterwards are read out first.
class Windows : public test::FormatTest {
 protected:
  // A FILETIME as seconds since 1970.
  static std::uint64_t unixTime(std::uint64_t filetime) {
    // FILETIME counts ticks of 100 ns from 1601, and 11644473600 seconds lie between 1601 and
    // 1970. The division drops fractions; the arithmetic is unsigned, so a time before 1970 would
    // wrap to a huge number.
    return filetime / 10000000 - 11644473600ull;
  }
};

// "first_dir_sector 2", "entry 3 2 4294967295 4294967295 4294967295 1 340 40":
// the header's fields and each directory entry as olefile reads them.
TEST_F(Windows, Ole2HeaderAndDirectoryMatchOlefile) {
  BWX_NEED_TOOLS("msibuild", "/usr/bin/python3");
  sh("msibuild t.msi -s 'bwx sample' 'bwx' ';1033' '{12345678-1234-1234-1234-123456789012}'");
  if (!test::run("/usr/bin/python3 -c 'import olefile'").ok) GTEST_SKIP() << "no python3-olefile";
  const std::string o =
      sh("/usr/bin/python3 -c '\n"
         "import olefile, sys\n"
         "o = olefile.OleFileIO(\"t.msi\")\n"
         "for k in (\"minor_version\", \"dll_version\", \"byte_order\", \"sector_shift\",\n"
         "          \"mini_sector_shift\", \"num_dir_sectors\", \"num_fat_sectors\",\n"
         "          \"first_dir_sector\", \"transaction_signature_number\",\n"
         "          \"mini_stream_cutoff_size\", \"first_mini_fat_sector\", "
         "\"num_mini_fat_sectors\",\n"
         "          \"first_difat_sector\", \"num_difat_sectors\"):\n"
         "  print(k, getattr(o, k))\n"
         "for d in o.direntries:\n"
         "  if d: print(\"entry\", d.sid, d.entry_type, d.sid_left, d.sid_right, d.sid_child,\n"
         "              d.isectStart, d.size, d.namelength)\n"
         "'");
  // sector_shift is also the tail of mini_sector_shift, so its pattern fits two lines of the
  // output. The script prints the plain one first, an order that matters to a search taking the
  // first match.
  auto field = [&](const char* name) {
    return test::number(test::grab(o, std::string(name) + " (\\d+)"));
  };
  lay("OLE2 compound file header", "t.msi");
  EXPECT_EQ(value("Header Signature"), "D0 CF 11 E0 A1 B1 1A E1");
  EXPECT_EQ(num("Minor Version"), field("minor_version"));
  EXPECT_EQ(num("Major Version"), field("dll_version"));
  EXPECT_EQ(num("Byte Order"), field("byte_order"));
  EXPECT_EQ(num("Sector Shift"), field("sector_shift"));
  EXPECT_EQ(num("Mini Sector Shift"), field("mini_sector_shift"));
  EXPECT_EQ(num("Number of Directory Sectors"), field("num_dir_sectors"));
  EXPECT_EQ(num("Number of FAT Sectors"), field("num_fat_sectors"));
  EXPECT_EQ(num("First Directory Sector Location"), field("first_dir_sector"));
  EXPECT_EQ(num("Transaction Signature Number"), field("transaction_signature_number"));
  EXPECT_EQ(num("Mini Stream Cutoff Size"), field("mini_stream_cutoff_size"));
  EXPECT_EQ(num("First Mini FAT Sector Location"), field("first_mini_fat_sector"));
  EXPECT_EQ(num("Number of Mini FAT Sectors"), field("num_mini_fat_sectors"));
  EXPECT_EQ(num("First DIFAT Sector Location"), field("first_difat_sector"));
  EXPECT_EQ(num("Number of DIFAT Sectors"), field("num_difat_sectors"));

  // Sector 0 starts after the header, which takes the room of one sector, hence the + 1. With
  // first directory sector 2 and a shift of 9 the directory is at 3 << 9 = 1536.
  const FileOffset directory = (num("First Directory Sector Location") + 1) << num("Sector Shift");
  std::regex entry(R"(entry (\d+) (\d+) (\d+) (\d+) (\d+) (\d+) (\d+) (\d+))");
  int entries = 0;
  for (std::sregex_iterator it(o.begin(), o.end(), entry), end; it != end; ++it, ++entries) {
    SCOPED_TRACE((*it)[0].str());
    // An entry is 128 bytes and its sid is its index, so entry 3 lies 384 bytes into the
    // directory. This counts on the directory's sectors being consecutive in the file, as the FAT
    // chain is not followed.
    lay("OLE2 directory entry", "t.msi", directory + 128 * std::stoull((*it)[1]));
    EXPECT_EQ(num("Object Type"), std::stoull((*it)[2]));
    EXPECT_EQ(num("Left Sibling ID"), std::stoull((*it)[3]));
    EXPECT_EQ(num("Right Sibling ID"), std::stoull((*it)[4]));
    EXPECT_EQ(num("Child ID"), std::stoull((*it)[5]));
    EXPECT_EQ(num("Starting Sector Location"), std::stoull((*it)[6]));
    EXPECT_EQ(num("Stream Size"), std::stoull((*it)[7]));
    EXPECT_EQ(num("Directory Entry Name Length"), std::stoull((*it)[8]));
  }
  // Without this floor, output that the pattern does not fit would leave the loop empty and
  // nothing compared.
  EXPECT_GE(entries, 2);
  lay("OLE2 directory entry", "t.msi", directory);
  std::string root = value("Directory Entry Name");
  root.erase(std::remove(root.begin(), root.end(), '\0'), root.end());
  EXPECT_EQ(root, "Root Entry");
}

// "h.txt 6 2024-03-05 14:07:22 0x20": each file's name, size, time and
// attributes as gcab lists them; the data blocks add up to the files.
TEST_F(Windows, CabHeaderFilesAndDataMatchGcab) {
  BWX_NEED_TOOLS("gcab", "cabextract");
  ::setenv("TZ", "UTC", 1);
  // The stamp is 2024-03-05 14:07:22 UTC. Its second is even because a cabinet keeps time in steps
  // of two seconds. TZ is set before gcab runs, so that packing and listing share one zone.
  sh("printf 'hello\\n' > h.txt && printf 'a longer second file\\n' > w.txt && "
     "touch -d @1709647642 h.txt w.txt && gcab -c -z t.cab h.txt w.txt");
  const std::string l = sh("gcab -l -v t.cab");
  const std::string bytes = test::readFile(path("t.cab"));
  lay("CAB header", "t.cab");
  EXPECT_EQ(text("signature"), "MSCF");
  EXPECT_EQ(num("cbCabinet"), bytes.size());
  EXPECT_EQ(num("versionMajor") * 256 + num("versionMinor"), 0x103u);
  EXPECT_EQ(num("cFolders"), 1u);
  EXPECT_EQ(num("typeCompress"), 1u);  // MSZIP, as -z asks
  const FileOffset files = num("coffFiles");
  const FileOffset data = num("coffCabStart");
  const std::uint64_t blocks = num("cCFData");
  std::regex file(R"((\S+) (\d+) (\d+)-(\d+)-(\d+) (\d+):(\d+):(\d+) (0x[0-9a-f]+))");
  lay("CAB file", "t.cab", files);
  // The sum of the sizes so far is also where the next file must start in the uncompressed folder:
  // 0 for h.txt, 6 for w.txt, and 27 after both.
  std::uint64_t total = 0;
  int n = 0;
  for (std::sregex_iterator it(l.begin(), l.end(), file), end; it != end; ++it, ++n) {
    SCOPED_TRACE((*it)[1].str());
    if (n > 0) next();
    EXPECT_EQ(text("szName"), (*it)[1].str());
    EXPECT_EQ(num("cbFile"), std::stoull((*it)[2]));
    EXPECT_EQ(num("uoffFolderStart"), total);
    // Both fields read as numbers with blanks between them, in DOS form: the year counts from 1980
    // and the seconds are halved. 2024-03-05 14:07:22 is 44 3 5 and 14 7 11.
    std::istringstream date(value("date")), time(value("time"));
    unsigned y, mo, d, h, mi, s;
    date >> y >> mo >> d;
    time >> h >> mi >> s;
    EXPECT_EQ(std::to_string(1980 + y) + "-" + std::to_string(mo) + "-" + std::to_string(d),
              (*it)[3].str() + "-" + std::to_string(std::stoi((*it)[4])) + "-" +
                  std::to_string(std::stoi((*it)[5])));
    EXPECT_EQ(h * 3600 + mi * 60 + s * 2,
              std::stoul((*it)[6]) * 3600 + std::stoul((*it)[7]) * 60 + std::stoul((*it)[8]));
    EXPECT_EQ(num("attribs"), test::number((*it)[9]));
    total += num("cbFile");
  }
  EXPECT_EQ(n, 2);
  EXPECT_EQ(layout_.end, data);  // the data blocks follow the last file
  // The blocks must add up to the 27 bytes of both files, and the last one must end where the
  // cabinet ends, which ties cCFData to the real number of blocks.
  std::uint64_t uncompressed = 0;
  lay("CAB data block", "t.cab", data);
  for (std::uint64_t b = 0; b < blocks; ++b) {
    if (b > 0) next();
    uncompressed += num("cbUncomp");
  }
  EXPECT_EQ(uncompressed, total);
  EXPECT_EQ(layout_.end, bytes.size());
}

// A shortcut with a description, as [MS-SHLLINK] lays it out.
TEST_F(Windows, LnkHeaderAndDescriptionMatchLnkinfo) {
  BWX_NEED_TOOLS("lnkinfo", "python3");
  // The packed fields come to 76 bytes, the 0x4C of HeaderSize. Flags 0x84 announce a Unicode
  // description and no ID list or link info, so the string data follows the header directly. Its
  // count is in characters, 15 here, not bytes.
  sh("python3 -c '\n"
     "import struct\n"
     "clsid = bytes.fromhex(\"0114020000000000c000000000000046\")\n"
     "ft = lambda unix: (unix + 11644473600) * 10000000\n"
     "desc = \"bwx sample link\"\n"
     "hdr = struct.pack(\"<I16sIIQQQIiIHHII\", 0x4C, clsid, 0x84, 0x20, ft(1709647642),\n"
     "                  ft(1709647700), ft(1709647800), 12345, 3, 7, 0x0641, 0, 0, 0)\n"
     "data = hdr + struct.pack(\"<H\", len(desc)) + desc.encode(\"utf-16-le\") + bytes(4)\n"
     "open(\"s.lnk\", \"wb\").write(data)\n"
     "'");
  // "Creation time : Mar 05, 2024 14:07:22.000000000 UTC", "File size : 12345 bytes"
  const std::string i = sh("lnkinfo s.lnk");
  lay("LNK shell link header", "s.lnk");
  EXPECT_EQ(num("HeaderSize"), 0x4Cu);
  // The first three groups of a GUID are stored little-endian: 00021401 stands in the file as 01
  // 14 02 00.
  EXPECT_EQ(value("LinkCLSID"), test::guidBytes("00021401-0000-0000-C000-000000000046"));
  EXPECT_EQ(num("FileSize"), test::number(test::grab(i, R"(File size\s*: (\d+))")));
  EXPECT_EQ(num("IconIndex"), test::number(test::grab(i, R"(Icon index\s*: (\d+))")));
  EXPECT_EQ(num("FileAttributes"),
            test::number(test::grab(i, R"(File attribute flags\s*: (0x[0-9a-f]+))")));
  ::setenv("TZ", "UTC", 1);
  // The writer gives the three times different values, so two fields taken for each other cannot
  // pass.
  for (const auto& [caption, label] :
       {std::pair<const char*, const char*>{"CreationTime", "Creation time"},
        {"AccessTime", "Access time"},
        {"WriteTime", "Modification time"}}) {
    SCOPED_TRACE(caption);
    const std::time_t t = static_cast<std::time_t>(unixTime(num(caption)));
    char shown[32];
    std::strftime(shown, sizeof shown, "%b %d, %Y %H:%M:%S", std::gmtime(&t));
    EXPECT_EQ(shown, test::grab(i, std::string(label) + R"(\s*: (.*)\.0+ UTC)"));
  }
  // lnkinfo 20181227 shows the file size for these two: held against the writer.
  EXPECT_EQ(num("ShowCommand"), 7u);
  EXPECT_EQ(num("HotKey"), 0x0641u);
  lay("LNK string data", "s.lnk", 0x4C);
  std::string description;
  for (std::uint64_t c = 0; c < num("CountCharacters"); ++c) {
    // A character takes five places, four digits and a blank, low byte first. For c = 1 the unit
    // is "7700", and 0x77 is w. The high byte is ignored, which suits an ASCII description.
    const std::string unit = value("String").substr(c * 5, 4);  // "6200" per character
    description += static_cast<char>(std::stoul(unit.substr(0, 2), nullptr, 16));
  }
  EXPECT_EQ(description, test::grab(i, R"(Description\s*: (.*)\n)"));
}

// A hive with a root key and nothing else: base block, the first hive bin
// and the root key node where RootCellOffset says.
TEST_F(Windows, RegfBaseBlockAndRootKeyMatchRegfinfo) {
  BWX_NEED_TOOLS("regfinfo", "regfexport", "python3");
  // The key node has 76 fixed bytes and a 7-byte name; with the 4-byte cell size that is 87,
  // padded to 88, a multiple of 8. An allocated cell stores its size negated, here -88. A free
  // cell of 3976 bytes fills the 4096-byte bin after its 32-byte header. The checksum comes last,
  // as it covers the finished first 508 bytes.
  sh("python3 -c '\n"
     "import struct\n"
     "ft = (1709647642 + 11644473600) * 10000000\n"
     "name = b\"BwxRoot\"\n"
     "nk = b\"nk\" + struct.pack(\"<HQIIIIIIIIIIIIIIIHH\", 0x2C, ft, 0, 0xFFFFFFFF, 0, 0,\n"
     "     0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0,\n"
     "     len(name), 0) + name\n"
     "size = 4 + len(nk) + (-(4 + len(nk)) % 8)\n"
     "cell = (struct.pack(\"<i\", -size) + nk).ljust(size, bytes(1))\n"
     "free = 4096 - 32 - size\n"
     "hbin = b\"hbin\" + struct.pack(\"<IIIIQI\", 0, 4096, 0, 0, ft, 0) + cell\n"
     "hbin += struct.pack(\"<i\", free) + bytes(free - 4)\n"
     "base = b\"regf\" + struct.pack(\"<IIQIIIIIII\", 7, 7, ft, 1, 5, 0, 1, 32, 4096, 1)\n"
     "base = (base + \"bwx\\\\sample.dat\".encode(\"utf-16-le\").ljust(64, bytes(1)))\n"
     "base = base.ljust(508, bytes(1))\n"
     "x = 0\n"
     "for i in range(0, 508, 4): x ^= struct.unpack_from(\"<I\", base, i)[0]\n"
     "base = (base + struct.pack(\"<I\", x)).ljust(4096, bytes(1))\n"
     "open(\"s.dat\", \"wb\").write(base + hbin)\n"
     "'");
  // "Version: 1.5", "File type: Registry", "Key path: BwxRoot"
  const std::string i = sh("regfinfo s.dat");
  const std::string e = sh("regfexport s.dat");
  const std::string bytes = test::readFile(path("s.dat"));
  lay("regf base block", "s.dat");
  EXPECT_EQ(text("Signature"), "regf");
  EXPECT_EQ(std::to_string(num("MajorVersion")) + "." + std::to_string(num("MinorVersion")),
            test::grab(i, R"(Version:\s*(\S+))"));
  EXPECT_EQ(num("FileType"), 0u);  // "File type: Registry"
  EXPECT_NE(i.find("Registry"), std::string::npos);
  EXPECT_EQ(num("PrimarySequenceNumber"), 7u);
  EXPECT_EQ(unixTime(num("LastWrittenTimestamp")), 1709647642u);
  EXPECT_EQ(num("HiveBinsDataSize"), bytes.size() - 4096);
  std::uint64_t x = 0;
  // The writer's XOR again, over 127 little-endian words of the file itself. The stored checksum
  // at 508 stays outside the sum.
  for (std::size_t b = 0; b < 508; b += 4) x ^= test::le(bytes, b, 4);
  EXPECT_EQ(num("Checksum"), x);
  // Cell offsets count from the first hive bin, which follows the 4096-byte base block: 4096 + 32
  // = 4128.
  const FileOffset root = 4096 + num("RootCellOffset");
  lay("regf hive bin header", "s.dat", 4096);
  EXPECT_EQ(text("Signature"), "hbin");
  // The layout ends with the whole bin, at 4096 + 4096, not with its 32-byte header.
  EXPECT_EQ(layout_.end, bytes.size());
  lay("regf key node", "s.dat", root);
  EXPECT_EQ(text("Signature"), "nk");
  // An allocated cell has a negative size. The check needs num to widen the 32-bit field with its
  // sign: -88 extended with zeros would be 4294967208 and count as positive.
  EXPECT_LT(static_cast<std::int64_t>(num("Cell size")), 0);
  EXPECT_EQ(text("KeyName"), test::grab(e, R"(Key path: (\S+))"));
  EXPECT_EQ(num("NumberOfSubkeys"), 0u);
  EXPECT_EQ(num("Flags") & 4, 4u);  // the root key
}

// An empty log: the file header alone, with its CRC-32.
TEST_F(Windows, EvtxFileHeaderMatchesEvtxinfo) {
  BWX_NEED_TOOLS("evtxinfo", "python3");
  // The CRC-32 covers the first 120 bytes only, so the flags at 120 and the checksum itself at 124
  // are left out. The minor version is packed before the major one. The header proper ends at 128,
  // and zeros fill its 4096-byte block.
  sh("python3 -c '\n"
     "import struct, zlib\n"
     "h = b\"ElfFile\\0\" + struct.pack(\"<QQQIHHHH\", 0, 0, 1, 128, 1, 3, 4096, 0)\n"
     "h += bytes(76) + struct.pack(\"<I\", 0)\n"
     "h += struct.pack(\"<I\", zlib.crc32(h[:120]))\n"
     "open(\"s.evtx\", \"wb\").write(h.ljust(4096, bytes(1)))\n"
     "'");
  // "Version : 3.1", "Number of records : 0"
  const std::string i = sh("evtxinfo s.evtx");
  const std::string bytes = test::readFile(path("s.evtx"));
  lay("EVTX file header", "s.evtx");
  EXPECT_EQ(text("Signature"), "ElfFile");
  EXPECT_EQ(std::to_string(num("MajorVersion")) + "." + std::to_string(num("MinorVersion")),
            test::grab(i, R"(Version\s*: (\S+))"));
  // The next identifier is one past the last record, and numbering starts at 1, so an empty log
  // gives 1 - 1 = 0.
  EXPECT_EQ(num("NextRecordIdentifier") - 1,
            test::number(test::grab(i, R"(Number of records\s*: (\d+))")));
  EXPECT_EQ(num("HeaderSize"), 128u);
  EXPECT_EQ(num("HeaderBlockSize"), 4096u);
  EXPECT_EQ(num("Checksum"), test::le(bytes, 124, 4));
  EXPECT_EQ(layout_.end, 128u);
}

}  // namespace
}  // namespace bwx
