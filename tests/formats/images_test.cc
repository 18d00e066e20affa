// Image formats, made by ImageMagick's convert and icotool, held against
// file, identify, tiffdump and icotool.

#include <algorithm>

#include "format_fixture.h"

namespace bwx {
namespace {

class Images : public test::FormatTest {
 protected:
  void SetUp() override {
    test::FormatTest::SetUp();
    if (!test::missingTool({"convert"}).empty()) GTEST_SKIP() << "convert is not installed";
    sh("convert -size 5x4 xc:red -fill blue -draw 'point 1,1' r.png");
  }
  void checkTiff(const std::string& order);
};

TEST_F(Images, GifScreenDescriptorMatchesFile) {
  BWX_NEED_TOOLS("file", "identify");
  sh("convert r.png r.gif");
  // "GIF image data, version 89a, 5 x 4"
  const std::string f = sh("file -b r.gif");
  lay("GIF header and logical screen descriptor", "r.gif");
  EXPECT_EQ(value("Signature"), "GIF");
  EXPECT_EQ(value("Version"), test::grab(f, "version (\\w+)"));
  EXPECT_EQ(num("Screen width"), std::stoull(test::grab(f, R"((\d+) x)")));
  EXPECT_EQ(num("Screen height"), std::stoull(test::grab(f, R"(x (\d+))")));
  // A global colour table of 2^(n+1) entries, at least as many as colours.
  std::istringstream packed(value("Packed fields"));
  int table, resolution, sort, size;
  ASSERT_TRUE(packed >> table >> resolution >> sort >> size);
  EXPECT_EQ(table, 1);
  const int colours = std::stoi(test::grab(sh("identify -verbose r.gif"), R"(Colors: (\d+))"));
  EXPECT_GE(1 << (size + 1), colours);
}

TEST_F(Images, BmpV3AndV5HeadersMatchFile) {
  BWX_NEED_TOOLS("file");
  struct Case {
    const char* convertTo;
    const char* bmp;
    const char* title;
    std::uint64_t infoSize;
  };
  for (const Case& c : {Case{"BMP3:v3.bmp", "v3.bmp", "BMP info header", 40},
                        Case{"-alpha on v5.bmp", "v5.bmp", "BMP V5 header", 124}}) {
    SCOPED_TRACE(c.title);
    sh(std::string("convert r.png ") + c.convertTo);
    const std::string bmp = c.bmp;
    // "PC bitmap, Windows 3.x format, 5 x 4 x 24, image size 64, cbSize 118, bits offset 54"
    const std::string f = sh("file -b " + bmp);
    lay("BMP file header", bmp);
    EXPECT_EQ(value("bfType"), "BM");
    EXPECT_EQ(num("bfSize"), std::stoull(test::grab(f, R"(cbSize (\d+))")));
    EXPECT_EQ(num("bfOffBits"), std::stoull(test::grab(f, R"(bits offset (\d+))")));
    lay(c.title, bmp, 14);
    EXPECT_EQ(layout_.end, 14 + c.infoSize);
    EXPECT_EQ(num("biSize"), c.infoSize);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(f, m, std::regex(R"((\d+) x (\d+) x (\d+))")));
    EXPECT_EQ(num("biWidth"), std::stoull(m[1]));
    EXPECT_EQ(num("biHeight"), std::stoull(m[2]));
    EXPECT_EQ(num("biBitCount"), std::stoull(m[3]));
    EXPECT_EQ(num("biPlanes"), 1u);
    if (c.infoSize == 40) {
      lay("BMP headers", bmp);
      EXPECT_EQ(layout_.end, 54u);
      EXPECT_EQ(num("biBitCount"), std::stoull(m[3]));
    }
    if (c.infoSize == 124) {
      // The V5 header begins with the V4 header, which begins with the V3 one.
      lay("BMP V4 header", bmp, 14);
      EXPECT_EQ(layout_.end, 14u + 108);
      EXPECT_EQ(num("biSize"), c.infoSize);
      // 32-bit pixels with an alpha channel: the masks of BGRA bytes.
      EXPECT_EQ(num("bV4RedMask"), 0x00FF0000u);
      EXPECT_EQ(num("bV4AlphaMask"), 0xFF000000u);
      EXPECT_EQ(value("bV4CSType"), "73524742");  // "sRGB"
    }
  }
}

TEST_F(Images, IconAndCursorDirectoriesMatchIcotool) {
  BWX_NEED_TOOLS("icotool");
  sh("convert r.png -define icon:auto-resize=16,32 r.ico && icotool -c --cursor -X 1 -Y 2 -o r.cur "
     "r.png");
  struct Case {
    const char* file;
    std::uint64_t type;
  };
  for (const Case& c : {Case{"r.ico", 1}, Case{"r.cur", 2}}) {
    SCOPED_TRACE(c.file);
    // "--icon --index=1 --width=16 --height=16 --bit-depth=32 --palette-size=0", or for a
    // cursor "... --hotspot-x=1 --hotspot-y=2".
    std::istringstream list(sh(std::string("icotool -l ") + c.file));
    lay("ICO or CUR header", c.file);
    EXPECT_EQ(num("idReserved"), 0u);
    EXPECT_EQ(num("idType"), c.type);
    std::string line;
    int i = 0;
    for (; std::getline(list, line); ++i) {
      SCOPED_TRACE(line);
      EXPECT_EQ(num("bWidth", i) % 256, std::stoull(test::grab(line, R"(--width=(\d+))")) % 256);
      EXPECT_EQ(num("bHeight", i) % 256, std::stoull(test::grab(line, R"(--height=(\d+))")) % 256);
      if (c.type == 1) {
        EXPECT_EQ(num("wPlanes", i), 1u);
        EXPECT_EQ(num("wBitCount", i), std::stoull(test::grab(line, R"(--bit-depth=(\d+))")));
      } else {
        EXPECT_EQ(num("wPlanes", i), std::stoull(test::grab(line, R"(--hotspot-x=(\d+))")));
        EXPECT_EQ(num("wBitCount", i), std::stoull(test::grab(line, R"(--hotspot-y=(\d+))")));
      }
      // Each image lies inside the file, the first one right behind the directory.
      if (i == 0) {
        EXPECT_EQ(num("dwImageOffset", i), 6u + 16 * num("idCount"));
      }
      EXPECT_LE(num("dwImageOffset", i) + num("dwBytesInRes", i), file_.size());
    }
    EXPECT_EQ(num("idCount"), static_cast<std::uint64_t>(i));
  }
}

// IHDR against file and identify; the chunks behind it, walked by their
// lengths, end with IEND at the end of the file. Also the committed
// sample that other tests open.
TEST_F(Images, PngChunksMatchFileAndIdentify) {
  BWX_NEED_TOOLS("file", "identify");
  sh("convert r.png -define png:color-type=2 rgb.png");
  for (const std::string& png : {std::string("rgb.png"), std::string("r.png"),
                                 std::string(BWX_SOURCE_DIR "/samples/sample.png")}) {
    SCOPED_TRACE(png);
    // "PNG image data, 5 x 4, 8-bit/color RGB, non-interlaced"
    const std::string f = sh("file -b " + png);
    // "png:IHDR.bit_depth: 8", "png:IHDR.color_type: 2 (RGB)", "png:IHDR.interlace_method: 0"
    const std::string v = sh("identify -verbose " + png + " 2>/dev/null");
    lay("PNG signature and IHDR chunk", png);
    EXPECT_EQ(value("Signature"), "89 50 4E 47 0D 0A 1A 0A");
    EXPECT_EQ(num("Length"), 13u);
    EXPECT_EQ(value("Chunk type"), "IHDR");
    EXPECT_EQ(num("Width"), std::stoull(test::grab(f, R"((\d+) x)")));
    EXPECT_EQ(num("Height"), std::stoull(test::grab(f, R"(x (\d+))")));
    EXPECT_EQ(num("Bit depth"), std::stoull(test::grab(v, R"(png:IHDR.bit_depth: (\d+))")));
    EXPECT_EQ(num("Colour type"), std::stoull(test::grab(v, R"(png:IHDR.color_type: (\d+))")));
    EXPECT_EQ(num("Interlace"), std::stoull(test::grab(v, R"(png:IHDR.interlace_method: (\d+))")));
    EXPECT_NE(f.find("non-interlaced"), std::string::npos);
    lay("PNG chunk", png, 33);
    std::vector<std::string> types;
    while (layout_.end < file_.size()) {
      types.push_back(value("Chunk type"));
      next();
    }
    types.push_back(value("Chunk type"));
    EXPECT_EQ(types.back(), "IEND");
    EXPECT_EQ(num("Length"), 0u);
    EXPECT_EQ(value("CRC"), "AE426082");  // the CRC of "IEND" alone
    EXPECT_NE(std::find(types.begin(), types.end(), "IDAT"), types.end());
  }
}

// A JPEG from convert with an Exif block from exiv2: the segments walked
// by their lengths match exiv2's list of them; JFIF, Exif and the frame
// header match file.
TEST_F(Images, JpegSegmentsMatchExiv2AndFile) {
  BWX_NEED_TOOLS("exiv2", "file");
  sh("convert r.png -density 72 -units PixelsPerInch j.jpg && exiv2 -M'set Exif.Image.Make bwx' "
     "j.jpg");
  // "JPEG image data, JFIF standard 1.01, resolution (DPI), density 72x72, segment length 16,
  // Exif Standard: [TIFF image data, little-endian, direntries=1], baseline, precision 8, 5x4,
  // components 3"
  const std::string f = sh("file -b j.jpg");
  lay("JPEG SOI and APP0 JFIF", "j.jpg");
  EXPECT_EQ(value("SOI"), "FFD8");
  EXPECT_EQ(value("APP0 marker"), "FFE0");
  EXPECT_EQ(num("Length"), std::stoull(test::grab(f, R"(segment length (\d+))")));
  EXPECT_EQ(value("Identifier"), std::string("JFIF\0", 5));
  EXPECT_EQ(std::to_string(num("Major version")) + ".0" + std::to_string(num("Minor version")),
            test::grab(f, R"(JFIF standard (\d\.\d+))"));
  EXPECT_EQ(num("Units"), 1u);  // dots per inch
  EXPECT_EQ(std::to_string(num("Xdensity")) + "x" + std::to_string(num("Ydensity")),
            test::grab(f, R"(density (\d+x\d+))"));

  // "      20 | 0xffe1 APP1  |      34 | Exif..II*..."
  const std::string list = sh("exiv2 -pS j.jpg");
  std::regex segment(R"(\n\s*(\d+) \| 0x([0-9a-f]{4}) (\w+)\s*\|\s*(\d+))");
  int n = 0;
  FileOffset sof = 0, exif = 0;
  for (std::sregex_iterator it(list.begin(), list.end(), segment), end; it != end; ++it, ++n) {
    SCOPED_TRACE((*it)[0].str());
    if (n == 0) {
      lay("JPEG segment header", "j.jpg", static_cast<FileOffset>(std::stoull((*it)[1])));
    } else {
      next();
    }
    EXPECT_EQ(layout_.base, std::stoull((*it)[1]));
    EXPECT_EQ(num("Marker"), std::stoull((*it)[2], nullptr, 16));
    EXPECT_EQ(num("Length"), std::stoull((*it)[4]));
    if ((*it)[3] == "SOF0") sof = layout_.base;
    if ((*it)[3] == "APP1") exif = layout_.base;
  }
  EXPECT_GE(n, 8);
  ASSERT_NE(sof, 0u);
  ASSERT_NE(exif, 0u);

  lay("JPEG APP1 Exif header", "j.jpg", exif);
  EXPECT_EQ(value("Identifier"), std::string("Exif\0\0", 6));
  lay("TIFF header II", "j.jpg", exif + 10);
  EXPECT_EQ(value("Byte order"), "II");
  EXPECT_NE(f.find("little-endian"), std::string::npos);
  lay("TIFF IFD II", "j.jpg", static_cast<FileOffset>(exif + 10 + num("IFD offset")));
  EXPECT_EQ(num("Entry count"), std::stoull(test::grab(f, R"(direntries=(\d+))")));
  EXPECT_EQ(num("Tag"), 0x10Fu);  // Make

  lay("JPEG SOF0 frame header", "j.jpg", sof);
  EXPECT_EQ(num("P"), std::stoull(test::grab(f, R"(precision (\d+))")));
  EXPECT_EQ(std::to_string(num("X")) + "x" + std::to_string(num("Y")),
            test::grab(f, R"(, (\d+x\d+), components)"));
  EXPECT_EQ(num("Nf"), std::stoull(test::grab(f, R"(components (\d+))")));
  EXPECT_EQ(layout_.end - layout_.base, 2 + num("Lf"));
}

// The TIFF header and first IFD in one byte order (II or MM) against
// tiffdump's listing: "Magic: 0x4949 <little-endian> Version: 0x2a",
// "Directory 0: offset 12 (0xc) next 0 (0)", then one line per entry:
// "ImageWidth (256) SHORT (3) 1<5>".
void Images::checkTiff(const std::string& order) {
  const bool big = order == "MM";
  const std::string file = order + ".tif";
  sh("convert r.png -define tiff:endian=" + std::string(big ? "msb" : "lsb") + " -compress none " +
     file);
  const std::string d = sh("tiffdump " + file);
  lay("TIFF header " + order, file);
  EXPECT_EQ(value("Byte order"), order);
  EXPECT_NE(d.find(big ? "<big-endian>" : "<little-endian>"), std::string::npos);
  EXPECT_EQ(num("Version 42"), test::number(test::grab(d, R"(Version: (0x[0-9a-f]+))")));
  const FileOffset ifd = static_cast<FileOffset>(num("IFD offset"));
  EXPECT_EQ(ifd, test::number(test::grab(d, R"(Directory 0: offset (\d+))")));

  lay("TIFF IFD " + order, file, ifd);
  std::regex entry(R"(\n\w+ \((\d+)\) \w+ \((\d+)\) (\d+)<([^>]*)>)");
  int i = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), entry), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(num("Tag", i), std::stoull((*it)[1]));
    EXPECT_EQ(num("Type", i), std::stoull((*it)[2]));
    EXPECT_EQ(num("Count", i), std::stoull((*it)[3]));
    // A single LONG fills the value field; a single SHORT its first two
    // bytes, which read as the field's high half in big-endian order.
    if ((*it)[3] == "1" && (*it)[2] == "4") {
      EXPECT_EQ(num("Value or offset", i), std::stoull((*it)[4]));
    }
    if ((*it)[3] == "1" && (*it)[2] == "3") {
      EXPECT_EQ(num("Value or offset", i) >> (big ? 16 : 0), std::stoull((*it)[4]));
    }
  }
  EXPECT_EQ(num("Entry count"), static_cast<std::uint64_t>(i));
  EXPECT_GT(i, 8);
  EXPECT_EQ(num("Next IFD offset"), test::number(test::grab(d, R"(next (\d+))")));
}

TEST_F(Images, TiffLittleEndianIfdMatchesTiffdump) {
  BWX_NEED_TOOLS("tiffdump");
  checkTiff("II");
}

TEST_F(Images, TiffBigEndianIfdMatchesTiffdump) {
  BWX_NEED_TOOLS("tiffdump");
  checkTiff("MM");
}

// A font of fonts-dejavu-core against the table list of fontTools' ttx.
TEST_F(Images, TrueTypeTableDirectoryMatchesTtx) {
  BWX_NEED_TOOLS("ttx");
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (test::readFile(font).empty()) GTEST_SKIP() << font << " is not installed (fonts-dejavu-core)";
  // "    FFTM  0xA04F1E24        28       332"
  const std::string l = sh("ttx -l " + font);
  lay("TrueType table directory", font);
  EXPECT_EQ(value("sfntVersion"), "00010000");
  std::regex table(R"(\n    (.{4})  0x([0-9A-F]{8}) +(\d+) +(\d+))");
  int i = 0;
  for (std::sregex_iterator it(l.begin(), l.end(), table), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(value("tableTag", i), (*it)[1].str());
    EXPECT_EQ(value("checksum", i), (*it)[2].str());
    EXPECT_EQ(num("length", i), std::stoull((*it)[3]));
    EXPECT_EQ(num("offset", i), std::stoull((*it)[4]));
  }
  EXPECT_GT(i, 10);
  EXPECT_EQ(num("numTables"), static_cast<std::uint64_t>(i));
  // searchRange is 16 times the largest power of two not above numTables.
  std::uint64_t power = 1;
  while (power * 2 <= num("numTables")) power *= 2;
  EXPECT_EQ(num("searchRange"), 16 * power);
  EXPECT_EQ(num("rangeShift"), 16 * num("numTables") - num("searchRange"));
}

}  // namespace
}  // namespace bwx
