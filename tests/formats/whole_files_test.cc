// Whole-file structures: one title lays out a file from its first byte,
// every chunk, block or record decoded by its kind and the tables reached
// through links, held against pngcheck, readelf, zipinfo, identify, file,
// soxi, djpeg, tiffdump, sfdisk and tcpdump.

#include "format_fixture.h"

namespace bwx {
namespace {

class WholeFiles : public test::FormatTest {};

// "chunk IHDR at offset 0x0000c, length 13", "5 x 4 image, 2-bit grayscale"
TEST_F(WholeFiles, PngFileMatchesPngcheck) {
  BWX_NEED_TOOLS("convert", "pngcheck");
  sh("convert -size 5x4 gradient:red-blue -define png:color-type=6 p.png");
  const std::string c = sh("pngcheck -v p.png");
  lay("PNG file", "p.png");
  EXPECT_EQ(value("Signature"), "89 50 4E 47 0D 0A 1A 0A");
  std::regex chunk(R"(chunk (\w{4}) at offset (0x[0-9a-f]+), length (\d+))");
  int n = 0;
  for (std::sregex_iterator it(c.begin(), c.end(), chunk), end; it != end; ++it, ++n) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(text("Chunk type", n), (*it)[1].str());
    EXPECT_EQ(at("Chunk type", n), test::number((*it)[2]));  // pngcheck points at the type
    EXPECT_EQ(num("Length", n), std::stoull((*it)[3]));
    EXPECT_EQ(viewText("CRC", n).substr(9), "ok");  // "6C7C30F4 ok": pngcheck found no CRC error
  }
  EXPECT_EQ(rows("Chunk type"), n);
  EXPECT_EQ(text("Chunk type", n - 1), "IEND");
  EXPECT_EQ(layout_.end, test::readFile(path("p.png")).size());
  // The IHDR decoded, its colour type named.
  EXPECT_EQ(std::to_string(num("Width")) + " x " + std::to_string(num("Height")),
            test::grab(c, R"((\d+ x \d+) image)"));
  EXPECT_EQ(viewText("Colour type"), "6 Truecolour with alpha");
  EXPECT_NE(c.find("RGB+alpha"), std::string::npos);
  EXPECT_NE(c.find("No errors"), std::string::npos);
}

// Both classes and both byte orders: readelf's header and the links to the
// program and section headers, and the section headers of a big-endian
// file read in its order.
TEST_F(WholeFiles, ElfFilesInBothOrdersMatchReadelf) {
  BWX_NEED_TOOLS("clang", "readelf");
  sh("printf 'int g = 5; int main(void){ return g; }\\n' > m.c && clang -o le64 m.c && "
     "clang --target=s390x-linux-gnu -c m.c -o be64.o && "
     "clang --target=powerpc-linux-gnu -c m.c -o be32.o && "
     "clang --target=i386-linux-gnu -c m.c -o le32.o");
  struct Case {
    const char* file;
    int bits;
    bool big;
    const char* machine;
  };
  for (const Case& c : {Case{"le64", 64, false, "EM_X86_64"}, Case{"be64.o", 64, true, "EM_S390"},
                        Case{"be32.o", 32, true, "EM_PPC"}, Case{"le32.o", 32, false, "EM_386"}}) {
    SCOPED_TRACE(c.file);
    const std::string h = sh(std::string("readelf -h -W ") + c.file);
    const std::string prefix = "ELF" + std::to_string(c.bits);
    lay(prefix + " file", c.file);
    EXPECT_EQ(viewText("EI_DATA"), c.big ? "2 ELFDATA2MSB" : "1 ELFDATA2LSB");
    EXPECT_NE(h.find(c.big ? "big endian" : "little endian"), std::string::npos);
    EXPECT_EQ(viewText("e_machine").substr(5), c.machine);
    EXPECT_EQ(num("e_shoff"), test::number(test::grab(h, R"(Start of section headers:\s+(\d+))")));
    EXPECT_EQ(num("e_shnum"), test::number(test::grab(h, R"(Number of section headers:\s+(\d+))")));
    EXPECT_EQ(num("e_phnum"), test::number(test::grab(h, R"(Number of program headers:\s+(\d+))")));
    EXPECT_EQ(num("e_shstrndx"), test::number(test::grab(h, R"(string table index:\s+(\d+))")));
    const auto l = links();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].first, num("e_phoff"));
    EXPECT_EQ(l[0].second, num("e_phnum"));
    EXPECT_EQ(l[1].first, num("e_shoff"));
    EXPECT_EQ(l[1].second, num("e_shnum"));
    // "  [ 1] .text  PROGBITS  0000000000000000 000040 00001c 00  AX  0   0  4"
    const std::string s = sh(std::string("readelf -S -W ") + c.file);
    std::regex section(R"(\[\s*(\d+)\] (\S+)\s+(\S+)\s+[0-9a-f]+ ([0-9a-f]+) ([0-9a-f]+))");
    const FileOffset shoff = num("e_shoff");
    const std::uint64_t shnum = num("e_shnum");
    lay(prefix + " section header" + (c.big ? " BE" : ""), c.file, shoff);
    std::uint64_t i = 1;
    auto it = std::sregex_iterator(s.begin(), s.end(), section);
    for (; it != std::sregex_iterator() && i < shnum; ++it, ++i) {
      SCOPED_TRACE((*it)[0].str());
      next();
      EXPECT_EQ(num("sh_offset"), std::stoull((*it)[4], nullptr, 16));
      EXPECT_EQ(num("sh_size"), std::stoull((*it)[5], nullptr, 16));
      // readelf's short names for the GNU types elf.h names SHT_GNU_...
      const std::map<std::string, std::string> gnu = {{"VERSYM", "GNU_versym"},
                                                      {"VERNEED", "GNU_verneed"}};
      const std::string type = (*it)[3].str();
      const std::string named = viewText("sh_type");
      if (named.size() > 9) {
        EXPECT_EQ(named.substr(9), "SHT_" + (gnu.count(type) ? gnu.at(type) : type));
      }
    }
    EXPECT_EQ(i, shnum);
  }
}

// "offset of local header from start of archive: 61": the end record links
// to the central directory, each entry of it to its local header.
TEST_F(WholeFiles, ZipFileMatchesZipinfo) {
  BWX_NEED_TOOLS("zip", "zipinfo");
  sh("printf 'one\\n' > a.txt && seq 1 500 > b.txt && printf 'three\\n' > c.txt && "
     "zip -q z.zip a.txt b.txt c.txt");
  const std::string v = sh("zipinfo -v z.zip");
  lay("ZIP file", "z.zip");
  EXPECT_EQ(value("signature"), "06054B50");
  const auto l = links();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].first,
            test::number(test::grab(v, R"(from the beginning of the zipfile\s+is (\d+))")));
  EXPECT_EQ(l[0].second, test::number(test::grab(v, R"(central directory contains (\d+) entr)")));
  std::regex local(
      R"(offset of local header from start of archive:\s+(\d+)[\s\S]*?compression method:\s+(\w+))");
  const std::map<std::string, std::string> methods = {
      {"none", "0 stored"}, {"stored", "0 stored"}, {"deflated", "8 deflated"}};
  lay("ZIP central directory", "z.zip", l[0].first);
  int entries = 0;
  for (std::sregex_iterator it(v.begin(), v.end(), local), end; it != end; ++it, ++entries) {
    if (entries > 0) next();
    const auto e = links();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].first, std::stoull((*it)[1]));
    EXPECT_EQ(viewText("compression method"), methods.at((*it)[2]));
  }
  EXPECT_EQ(entries, 3);
}

// The blocks of an animated GIF to its trailer: "8 6 +0 +0" per frame.
TEST_F(WholeFiles, GifFileMatchesIdentify) {
  BWX_NEED_TOOLS("convert", "identify");
  sh("convert -delay 10 -size 8x6 xc:red -size 5x3 xc:blue -page +2+1 xc:green -loop 0 a.gif");
  const std::string frames = sh("identify -format '%w %h %X %Y\\n' a.gif");
  lay("GIF file", "a.gif");
  EXPECT_EQ(text("Signature") + text("Version"), "GIF89a");
  std::istringstream list(frames);
  int n = 0;
  for (std::uint64_t w, h; list >> w >> h;) {
    std::string x, y;
    list >> x >> y;
    SCOPED_TRACE(n);
    EXPECT_EQ(num("Image Width", n), w);
    EXPECT_EQ(num("Image Height", n), h);
    EXPECT_EQ(num("Image Left Position", n), std::stoull(x.substr(1)));
    EXPECT_EQ(num("Image Top Position", n), std::stoull(y.substr(1)));
    ++n;
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(rows("Image Width"), n);
  const int introducers = rows("Introducer");
  EXPECT_EQ(viewText("Introducer", introducers - 1), "3B Trailer");
  EXPECT_EQ(layout_.end, test::readFile(path("a.gif")).size());
}

// "PC bitmap, Windows 3.x format, 4 x 2 x 8, ... cbSize 78, bits offset 62"
TEST_F(WholeFiles, BmpFilesMatchFile) {
  BWX_NEED_TOOLS("convert", "file");
  sh("convert -size 4x2 xc:red xc:blue +append -type palette BMP2:core.bmp && "
     "convert -size 2x2 xc:red xc:lime +append -type palette BMP3:v3.bmp && "
     "convert -size 3x2 xc:red BMP3:rgb.bmp && convert -size 3x2 xc:red -alpha on v5.bmp");
  for (const char* name : {"core.bmp", "v3.bmp", "rgb.bmp", "v5.bmp"}) {
    SCOPED_TRACE(name);
    const std::string f = sh(std::string("file -b ") + name);
    const std::uint64_t size = test::readFile(path(name)).size();
    lay("BMP file", name);
    EXPECT_EQ(num("bfOffBits"), test::number(test::grab(f, R"(bits offset (\d+))")));
    EXPECT_EQ(num("bfSize"), test::number(test::grab(f, R"(cbSize (\d+))")));
    EXPECT_EQ(at("Pixel array"), num("bfOffBits"));
    EXPECT_EQ(layout_.end, size);
    const std::string dims = test::grab(f, R"((\d+ x \d+ x \d+))");
    if (num("biSize") == 12) {
      EXPECT_EQ(std::to_string(num("bcWidth")) + " x " + std::to_string(num("bcHeight")) + " x " +
                    std::to_string(num("bcBitCount")),
                dims);
      EXPECT_EQ(rows("rgbtRed"), 1 << num("bcBitCount"));
    } else {
      EXPECT_EQ(std::to_string(num("biWidth")) + " x " + std::to_string(num("biHeight")) + " x " +
                    std::to_string(num("biBitCount")),
                dims);
      // The palette fills the room between the headers and the pixels.
      EXPECT_EQ(14 + num("biSize") + 4 * static_cast<std::uint64_t>(rows("rgbRed")) +
                    (rows("color masks") ? 12 : 0),
                num("bfOffBits"));
    }
  }
}

// A RIFF and a RIFX file: every chunk decoded by its ID, in the file's
// byte order, the data chunk ending the file; soxi's figures.
TEST_F(WholeFiles, WavFilesInBothOrdersMatchSoxi) {
  BWX_NEED_TOOLS("sox", "soxi");
  sh("sox -n -r 11025 -c 2 -b 16 le.wav synth 0.1 sine 440 && "
     "sox -n -r 11025 -c 2 -b 16 -B be.wav synth 0.1 sine 440");
  for (const char* name : {"le.wav", "be.wav"}) {
    SCOPED_TRACE(name);
    const std::string i = sh(std::string("soxi ") + name);
    lay("WAV file", name);
    const bool big = std::string(name) == "be.wav";
    EXPECT_EQ(text("ckID"), big ? "RIFX" : "RIFF");
    EXPECT_EQ(num("ckSize") + 8, test::readFile(path(name)).size());
    EXPECT_EQ(viewText("wFormatTag"), "1 WAVE_FORMAT_PCM");
    EXPECT_EQ(num("nChannels"), test::number(test::grab(i, R"(Channels\s*: (\d+))")));
    EXPECT_EQ(num("nSamplesPerSec"), test::number(test::grab(i, R"(Sample Rate\s*: (\d+))")));
    EXPECT_EQ(num("wBitsPerSample"), test::number(test::grab(i, R"(Precision\s*: (\d+)-bit)")));
    const int chunks = rows("ckID") - 1;
    EXPECT_EQ(text("ckID", chunks), "data");
    EXPECT_EQ(num("ckSize", chunks) / 4,
              test::number(test::grab(i, R"(Duration\s*: [^=]*= (\d+) samples)")));
    EXPECT_EQ(layout_.end, test::readFile(path(name)).size());
  }
}

// The segments up to the start of scan, each decoded by its marker,
// against a scan of the markers by T.81's rules and djpeg's account.
TEST_F(WholeFiles, JpegFileMatchesDjpeg) {
  BWX_NEED_TOOLS("convert", "djpeg");
  sh("convert -size 24x16 gradient:red-blue -quality 85 g.jpg");
  const std::string d = sh("djpeg -verbose -verbose g.jpg 2>&1 >/dev/null");
  const std::string b = test::readFile(path("g.jpg"));
  std::vector<std::pair<FileOffset, std::uint64_t>> markers;
  for (std::size_t at = 2;;) {
    const std::uint64_t m = test::be(b, at, 2);
    markers.emplace_back(at, m);
    if (m == 0xFFDA) break;
    at += 2 + test::be(b, at + 2, 2);
  }
  lay("JPEG file", "g.jpg");
  EXPECT_EQ(value("SOI"), "FFD8");
  ASSERT_EQ(rows("Marker"), static_cast<int>(markers.size()));
  for (std::size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(at("Marker", static_cast<int>(i)), markers[i].first);
    EXPECT_EQ(num("Marker", static_cast<int>(i)), markers[i].second);
  }
  EXPECT_EQ(viewText("Marker", static_cast<int>(markers.size()) - 1), "FFDA SOS");
  EXPECT_EQ(num("X"), test::number(test::grab(d, R"(width=(\d+))")));
  EXPECT_EQ(num("Y"), test::number(test::grab(d, R"(height=(\d+))")));
  EXPECT_EQ(num("Nf"), test::number(test::grab(d, R"(components=(\d+))")));
  EXPECT_EQ(num("Ns"), test::number(test::grab(d, R"(Start Of Scan: (\d+) components)")));
  EXPECT_EQ(rows("Q"), 2);  // luminance and chrominance tables
}

// A two-page TIFF in both orders: the header's link to the first IFD, and
// the first IFD's link to the second, as tiffdump lists them.
TEST_F(WholeFiles, TiffFilesLinkTheirDirectoriesAsTiffdumpLists) {
  BWX_NEED_TOOLS("convert", "tiffdump");
  sh("convert -size 4x4 xc:red -size 3x3 xc:blue -define tiff:endian=lsb II.tif && "
     "convert -size 4x4 xc:red -size 3x3 xc:blue -define tiff:endian=msb MM.tif");
  for (const std::string order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    const std::string file = order + ".tif";
    const std::string d = sh("tiffdump " + file);
    std::regex directory(R"(Directory (\d+): offset (\d+) \(0x[0-9a-f]+\) next (\d+))");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> dirs;
    for (std::sregex_iterator it(d.begin(), d.end(), directory), end; it != end; ++it)
      dirs.emplace_back(std::stoull((*it)[2]), std::stoull((*it)[3]));
    ASSERT_EQ(dirs.size(), 2u);
    lay("TIFF file", file);
    EXPECT_EQ(num("Version 42"), 42u);
    auto l = links();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].first, dirs[0].first);
    lay("TIFF IFD " + order, file, dirs[0].first);
    l = links();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].first, dirs[0].second);
    EXPECT_EQ(dirs[0].second, dirs[1].first);
    EXPECT_EQ(viewText("Tag", 1), "256 ImageWidth");
    lay("TIFF IFD " + order, file, dirs[1].first);
    EXPECT_TRUE(links().empty());  // the last IFD links nowhere
  }
}

// "label-id: 3B6C...", "start= 2048, size= 4096, type=0FC63DAF-..., uuid=..., name="boot""
TEST_F(WholeFiles, GptDiskMatchesSfdisk) {
  BWX_NEED_TOOLS("sfdisk", "truncate");
  sh("truncate -s 8M g.img && printf 'label: gpt\\nstart=2048, size=4096, "
     "type=0FC63DAF-8483-4772-8E79-3D69D8477DE4, name=\"boot part\"\\nstart=6144, size=2048, "
     "type=C12A7328-F81F-11D2-BA4B-00A0C93EC93B, name=\"esp\"\\n' | sfdisk -q g.img");
  const std::string d = sh("sfdisk -d g.img");
  lay("GPT disk", "g.img");
  EXPECT_EQ(num("Signature"), 0xAA55u);  // the protective MBR's
  EXPECT_EQ(text("Signature", 1), "EFI PART");
  std::string guid = viewText("DiskGUID");
  EXPECT_EQ(guid, test::grab(d, R"(label-id: (\S+))"));
  const auto l = links();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].first, num("PartitionEntryLBA") * 512);
  EXPECT_EQ(l[0].second, num("NumberOfPartitionEntries"));
  std::regex part(R"re(start=\s*(\d+), size=\s*(\d+), type=(\S+), uuid=(\S+), name="([^"]*)")re");
  lay("GPT partition entry", "g.img", l[0].first);
  int i = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), part), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    if (i > 0) next();
    EXPECT_EQ(num("StartingLBA"), std::stoull((*it)[1]));
    EXPECT_EQ(num("EndingLBA") - num("StartingLBA") + 1, std::stoull((*it)[2]));
    EXPECT_EQ(viewText("PartitionTypeGUID"), (*it)[3].str());
    EXPECT_EQ(viewText("UniquePartitionGUID"), (*it)[4].str());
    const std::string name = (*it)[5].str();
    EXPECT_EQ(viewText("PartitionName"), name + std::string(36 - name.size(), '.'));
  }
  EXPECT_EQ(i, 2);
}

// A capture from tcpdump and the same records written big endian: both
// walk record by record to the end of the file, as tcpdump reads them.
TEST_F(WholeFiles, PcapFilesInBothOrdersMatchTcpdump) {
  BWX_NEED_TOOLS("tcpdump", "python3");
  sh("python3 -c '\n"
     "import struct\n"
     "pkts = [bytes(range(60)), bytes(range(100)), bytes(range(42))]\n"
     "for order, name in ((\"<\", \"le.pcap\"), (\">\", \"be.pcap\")):\n"
     "  out = struct.pack(order + \"IHHiIII\", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1)\n"
     "  for i, p in enumerate(pkts):\n"
     "    out += struct.pack(order + \"IIII\", 1709647642 + i, 1000 * i, len(p), len(p)) + p\n"
     "  open(name, \"wb\").write(out)\n"
     "'");
  for (const char* name : {"le.pcap", "be.pcap"}) {
    SCOPED_TRACE(name);
    // "14:07:22.000000 ... length 60"
    const std::string t = sh(std::string("tcpdump -r ") + name + " -tt -n 2>/dev/null");
    lay("pcap file", name);
    EXPECT_EQ(num("version_major"), 2u);
    EXPECT_EQ(num("snaplen"), 65535u);
    EXPECT_EQ(viewText("network"), "1 ETHERNET");
    std::regex packet(R"((\d+)\.(\d+) .*length (\d+))");
    int i = 0;
    for (std::sregex_iterator it(t.begin(), t.end(), packet), end; it != end; ++it, ++i) {
      SCOPED_TRACE((*it)[0].str());
      EXPECT_EQ(num("incl_len", i), test::number(test::grab((*it)[0].str(), R"(length (\d+)$)")));
      EXPECT_EQ(num("ts_usec or ts_nsec", i), std::stoull((*it)[2]));
    }
    EXPECT_EQ(i, 3);
    EXPECT_EQ(rows("incl_len"), 3);
    EXPECT_EQ(layout_.end, test::readFile(path(name)).size());
  }
}

}  // namespace
}  // namespace bwx
