// Image formats, made by ImageMagick's convert and icotool, held against
// file, identify, tiffdump and icotool.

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
    if (c.infoSize == 124) {
      // 32-bit pixels with an alpha channel: the masks of BGRA bytes.
      EXPECT_EQ(num("bV4RedMask"), 0x00FF0000u);
      EXPECT_EQ(num("bV4AlphaMask"), 0xFF000000u);
      EXPECT_EQ(value("bV4CSType"), "73524742");  // "sRGB"
    }
  }
}

TEST_F(Images, TiffLittleEndianIfdMatchesTiffdump) {
  BWX_NEED_TOOLS("tiffdump");
  sh("convert r.png -endian LSB -compress none ii.tif");
  // "Magic: 0x4949 <little-endian> Version: 0x2a", "Directory 0: offset 12 (0xc) next 0 (0)",
  // then one line per entry: "ImageWidth (256) SHORT (3) 1<5>".
  const std::string d = sh("tiffdump ii.tif");
  lay("TIFF header II", "ii.tif");
  EXPECT_EQ(value("Byte order"), "II");
  EXPECT_EQ(num("Version 42"), test::number(test::grab(d, R"(Version: (0x[0-9a-f]+))")));
  const FileOffset ifd = static_cast<FileOffset>(num("IFD offset"));
  EXPECT_EQ(ifd, test::number(test::grab(d, R"(Directory 0: offset (\d+))")));

  lay("TIFF IFD II", "ii.tif", ifd);
  std::regex entry(R"(\n\w+ \((\d+)\) \w+ \((\d+)\) (\d+)<([^>]*)>)");
  int i = 0;
  for (std::sregex_iterator it(d.begin(), d.end(), entry), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(num("Tag", i), std::stoull((*it)[1]));
    EXPECT_EQ(num("Type", i), std::stoull((*it)[2]));
    EXPECT_EQ(num("Count", i), std::stoull((*it)[3]));
    // A single SHORT or LONG sits in the value field itself.
    if (((*it)[2] == "3" || (*it)[2] == "4") && (*it)[3] == "1") {
      EXPECT_EQ(num("Value or offset", i), std::stoull((*it)[4]));
    }
  }
  EXPECT_EQ(num("Entry count"), static_cast<std::uint64_t>(i));
  EXPECT_GT(i, 8);
  EXPECT_EQ(num("Next IFD offset"), test::number(test::grab(d, R"(next (\d+))")));
}

TEST_F(Images, IconAndCursorDirectoriesMatchIcotool) {
  BWX_NEED_TOOLS("icotool");
  sh("convert r.png -define icon:auto-resize=16,32 r.ico && icotool -c --cursor -X 1 -Y 2 -o r.cur r.png");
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
      EXPECT_LE(num("dwImageOffset", i) + num("dwBytesInRes", i), file_.fileSize);
    }
    EXPECT_EQ(num("idCount"), static_cast<std::uint64_t>(i));
  }
}

}  // namespace
}  // namespace bwx
