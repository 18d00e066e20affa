// PNG chunks decoded by their type within "PNG file": the palette, the
// transparency by the IHDR's colour type, the texts, the physical size and
// the time, held against pngcheck's own listing of the same files.

#include "format_fixture.h"
#include "structure/format_match.h"

namespace bwx {
namespace {

class PngChunks : public test::FormatTest {};

// "chunk PLTE at offset 0x00061, length 6: 2 palette entries",
// "chunk tRNS at offset 0x00073, length 1: 1 transparency entry",
// "chunk tEXt at offset 0x000c3, length 13, keyword: comment" then the text.
TEST_F(PngChunks, PaletteTransparencyAndTextsMatchPngcheck) {
  BWX_NEED_TOOLS("convert", "pngcheck");
  sh("convert -size 4x3 xc:red -fill blue -draw 'point 1,1' -transparent red "
     "-define png:color-type=3 -set comment hello -density 72 PNG8:p.png");
  const std::string c = sh("pngcheck -vt p.png");
  lay("PNG file", "p.png");
  EXPECT_EQ(layout_.end, test::readFile(path("p.png")).size());
  // The whole file is the best match: first in the menu, what --layout auto takes.
  const std::vector<int> best = matchingStructures(dt_, file_, 0);
  ASSERT_FALSE(best.empty());
  EXPECT_EQ(dt_.compiled.structArray[static_cast<std::size_t>(best[0])]->title, "PNG file");
  EXPECT_EQ(viewText("Colour type"), "3 Indexed-colour");
  EXPECT_EQ(std::to_string(rows("Red, green, blue")),
            test::grab(c, R"(chunk PLTE at offset 0x[0-9a-f]+, length \d+: (\d+) palette)"));
  EXPECT_EQ(value("Red, green, blue", 1), "00 00 FF");  // the blue point
  EXPECT_EQ(std::to_string(row("Alpha per palette index")->count),
            test::grab(c, R"(length \d+: (\d+) transparency entr)"));
  EXPECT_EQ(rows("Transparent red, green, blue"), 0);
  const std::regex texts(
      R"(chunk tEXt at offset (0x[0-9a-f]+), length \d+, keyword: (\S+)\n\s*(.*)\n)");
  int n = 0;
  for (std::sregex_iterator it(c.begin(), c.end(), texts), end; it != end; ++it, ++n) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(text("Keyword", n), (*it)[2].str());
    EXPECT_EQ(text("Text", n), (*it)[3].str());
    EXPECT_EQ(at("Keyword", n), test::number((*it)[1]) + 4);  // behind the type
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(rows("Keyword"), n);
  EXPECT_EQ(std::to_string(num("Pixels per unit, X axis")),
            test::grab(c, R"((\d+)x\d+ pixels/unit)"));
  EXPECT_EQ(std::to_string(num("Image gamma")), "45455");  // "length 4: 0.45455"
  EXPECT_NE(c.find("0.45455"), std::string::npos);
}

// The transparency chunk is read by the IHDR's colour type: one grey level
// ("gray = 0x0000") or red, green and blue ("red = 0x00ff, ...").
TEST_F(PngChunks, TransparencyByColourType) {
  BWX_NEED_TOOLS("convert", "pngcheck");
  sh("convert -size 4x3 xc:red -fill blue -draw 'point 1,1' -transparent red "
     "-define png:color-type=2 -define png:exclude-chunks=date,time r.png && "
     "convert -size 4x3 gradient: -transparent black -define png:color-type=0 "
     "-define png:bit-depth=8 -define png:exclude-chunks=date,time g.png");
  const std::string rgb = sh("pngcheck -v r.png");
  lay("PNG file", "r.png");
  EXPECT_EQ(viewText("Colour type"), "2 Truecolour");
  const std::string shown = viewText("Transparent red, green, blue");
  std::regex three(R"(red = (0x[0-9a-f]+), green = (0x[0-9a-f]+), blue = (0x[0-9a-f]+))");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(rgb, m, three));
  EXPECT_EQ(words(shown), std::to_string(test::number(m[1])) + " " +
                              std::to_string(test::number(m[2])) + " " +
                              std::to_string(test::number(m[3])));
  EXPECT_EQ(rows("Transparent grey level"), 0);
  // bKGD of six bytes: red, green and blue as pngcheck lists them second.
  const std::string bkgd = rgb.substr(rgb.find("chunk bKGD"));
  ASSERT_TRUE(std::regex_search(bkgd, m, three));
  EXPECT_EQ(words(viewText("Background red, green, blue")),
            std::to_string(test::number(m[1])) + " " + std::to_string(test::number(m[2])) + " " +
                std::to_string(test::number(m[3])));

  const std::string grey = sh("pngcheck -v g.png");
  lay("PNG file", "g.png");
  EXPECT_EQ(viewText("Colour type"), "0 Greyscale");
  EXPECT_EQ(num("Transparent grey level"),
            test::number(test::grab(grey, R"(gray = (0x[0-9a-f]+))")));
  EXPECT_EQ(rows("Transparent red, green, blue"), 0);
}

// Compressed and international texts, written by python from the PNG
// specification: pngcheck -t names the same keywords and language tag.
TEST_F(PngChunks, CompressedAndInternationalTexts) {
  BWX_NEED_TOOLS("python3", "pngcheck");
  tmp_.write("mk.py",
             "import struct, zlib\n"
             "def chunk(t, d):\n"
             "    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
             "ihdr = struct.pack('>IIBBBBB', 1, 1, 8, 0, 0, 0, 0)\n"
             "out = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', ihdr)\n"
             "out += chunk(b'zTXt', b'Comment\\0\\0' + zlib.compress(b'packed words'))\n"
             "out += chunk(b'iTXt', b'Title\\0\\0\\0de\\0Titel\\0Ein Bild')\n"
             "out += chunk(b'IDAT', zlib.compress(b'\\0\\0'))\n"
             "out += chunk(b'IEND', b'')\n"
             "open('t.png', 'wb').write(out)\n");
  sh("python3 mk.py");
  const std::string c = sh("pngcheck -vt t.png");
  lay("PNG file", "t.png");
  EXPECT_EQ(text("Keyword", 0),
            test::grab(c, R"(zTXt at offset 0x[0-9a-f]+, length \d+, keyword: (\S+))"));
  EXPECT_EQ(viewText("Compression method", 1), "0 deflate");  // 0 is the IHDR's
  // The chunk's length less "Comment", its 0 byte and the method byte.
  EXPECT_EQ(row("Compressed text")->count,
            std::stoul(test::grab(c, R"(zTXt at offset 0x[0-9a-f]+, length (\d+))")) - 9);
  EXPECT_EQ(text("Keyword", 1), "Title");
  EXPECT_NE(c.find("keyword: Title"), std::string::npos) << c;
  EXPECT_EQ(text("Language tag"), test::grab(c, R"(language tag = (\w+))"));
  EXPECT_EQ(text("Translated keyword"), "Titel");
  EXPECT_EQ(text("Text"), "Ein Bild");
  EXPECT_NE(c.find("No errors"), std::string::npos) << c;
}

}  // namespace
}  // namespace bwx
