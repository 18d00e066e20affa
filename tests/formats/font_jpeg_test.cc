// The tables of a TrueType font and a collection made of two (ttx, the
// font tools' own dump), and the segments of a JPEG (djpeg -verbose).

#include "format_fixture.h"

namespace bwx {
namespace {

// Holds font tables against ttx and JPEG segments against djpeg. For a font, table() finds a
// table's offset in the directory, a second lay() puts the table's own layout there, and
// ttxValues() supplies the expected values from the XML dump. For a JPEG, djpeg's listing leads:
// each table or scan it announces moves a file offset forward to the next segment of that kind,
// which is then decoded. Field reads refer to the latest lay(), and table() itself calls lay(), so
// it has to run before the layout whose fields are wanted.
class FontTables : public test::FormatTest {
 protected:
  // "<unitsPerEm value="2048"/>": the values of one table of ttx's dump.
  static std::map<std::string, std::string> ttxValues(const std::string& xml,
                                                      const std::string& table) {
    std::map<std::string, std::string> out;
    // Cutting out one table keeps elements of the same name in other tables apart. If the table is
    // not in the dump, from is npos and substr() throws.
    const std::size_t from = xml.find("<" + table + ">"), to = xml.find("</" + table + ">");
    const std::string body = xml.substr(from, to - from);
    // The raw string needs its own delimiter because the pattern contains )" itself. Elements with
    // further attributes don't match, and of a repeated name the first value is kept.
    std::regex value(R"re(<(\w+) value="([^"]*)"/>)re");
    for (std::sregex_iterator it(body.begin(), body.end(), value), end; it != end; ++it)
      out.emplace((*it)[1], (*it)[2]);
    return out;
  }
  // The offset of a table of the font at base, from its table directory.
  FileOffset table(const std::string& file, const std::string& tag, FileOffset base = 0) {
    // Leaves the table directory as the current layout. In lay(..., table(...)) the argument is
    // evaluated first, so the outer layout is the one that stays.
    lay("TrueType table directory", file, base);
    for (std::uint64_t i = 0; i < num("numTables"); ++i) {
      if (text("tableTag", static_cast<int>(i)) == tag) return num("offset", static_cast<int>(i));
    }
    // Not fatal: the caller goes on with offset 0, but the test has already failed.
    ADD_FAILURE() << "no table " << tag;
    return 0;
  }
  // Splits a row that shows several decimal numbers: "0 1" gives {0, 1}. It stops at the first
  // word that isn't a number.
  std::vector<std::uint64_t> parts(const std::string& caption) {
    std::istringstream in(value(caption));
    std::vector<std::uint64_t> out;
    for (std::uint64_t v; in >> v;) out.push_back(v);
    return out;
  }
};

TEST_F(FontTables, HeadNameCmapAndOs2MatchTtx) {
  BWX_NEED_TOOLS("ttx");
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (test::readFile(font).empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  sh("cp " + font + " f.ttf");
  // Dumps just the four tables compared below, to standard output.
  const std::string x = sh("ttx -q -t head -t name -t cmap -t OS/2 -o - f.ttf");

  const std::map<std::string, std::string> head = ttxValues(x, "head");
  lay("TrueType head table", "f.ttf", table("f.ttf", "head"));
  EXPECT_EQ(std::to_string(num("majorVersion")) + "." + std::to_string(num("minorVersion")),
            head.at("tableVersion"));
  EXPECT_EQ(num("checksumAdjustment"), test::number(head.at("checkSumAdjustment")));
  EXPECT_EQ(num("magicNumber"), 0x5F0F3CF5u);
  for (const char* name : {"unitsPerEm", "xMin", "yMin", "xMax", "yMax", "lowestRecPPEM",
                           "fontDirectionHint", "indexToLocFormat", "glyphDataFormat"}) {
    SCOPED_TRACE(name);
    // num() yields an unsigned value, and bounds such as xMin may be negative; the cast turns the
    // sign-extended value back into the number that ttx prints.
    EXPECT_EQ(static_cast<long long>(num(name)), std::stoll(head.at(name)));
  }
  // ttx writes flag words as bits: "00000000 00011111".
  auto bits = [](std::string s) {
    // stoull() would stop at the first space and read the upper byte alone. Without spaces
    // "00000000 00011111" gives 31.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return std::stoull(s, nullptr, 2);
  };
  EXPECT_EQ(num("flags"), bits(head.at("flags")));
  EXPECT_EQ(num("macStyle"), bits(head.at("macStyle")));
  // "Fri Mar 10 08:35:35 2023", counted from 1904.
  const std::time_t created = static_cast<std::time_t>(num("created") - 2082844800u);
  // The difference between the 1904 and 1970 epochs is 24107 days (66 years, 17 of them leap
  // years) of 86400 seconds. gmtime() keeps the local time zone out of the text.
  char shown[32];
  std::strftime(shown, sizeof shown, "%a %b %d %H:%M:%S %Y", std::gmtime(&created));
  EXPECT_EQ(shown, head.at("created"));

  // A slash can't stand in an XML element name, so the dump says OS_2 where the font's directory
  // says OS/2.
  const std::map<std::string, std::string> os2 = ttxValues(x, "OS_2");
  lay("TrueType OS/2 table", "f.ttf", table("f.ttf", "OS/2"));
  int compared = 0;
  // The layout shows the panose as one row of ten bytes, ttx as ten named values. The list holds
  // the names in byte order, which the map, sorted by name, has lost.
  const std::vector<std::string> panose = {
      "bFamilyType",      "bSerifStyle", "bWeight",     "bProportion", "bContrast",
      "bStrokeVariation", "bArmStyle",   "bLetterForm", "bMidline",    "bXHeight"};
  std::istringstream panoseBytes(value("panose"));
  for (const std::string& name : panose) {
    std::string b;
    panoseBytes >> b;
    // The row shows hex bytes, ttx decimal numbers.
    EXPECT_EQ(std::stoull(b, nullptr, 16), std::stoull(os2.at(name))) << name;
  }
  for (const auto& [name, listed] : os2) {
    // The vendor ID is text and is compared after the loop; the panose values were compared above.
    if (name == "achVendID" || listed.empty()) continue;
    if (std::find(panose.begin(), panose.end(), name) != panose.end()) continue;
    SCOPED_TRACE(name);
    // A space marks a flag word written as groups of bits; the other values are decimal and may be
    // negative.
    if (listed.find(' ') != std::string::npos) {
      EXPECT_EQ(num(name), bits(listed));
    } else {
      EXPECT_EQ(static_cast<long long>(num(name)), std::stoll(listed));
    }
    ++compared;
  }
  // Guards against a dump in which the pattern matched little or nothing, when the loop would pass
  // without comparing.
  EXPECT_GE(compared, 25);
  EXPECT_EQ(text("achVendID"), os2.at("achVendID"));

  // "<namerecord nameID="1" platformID="1" platEncID="0" langID="0x0"
  std::regex record(
      R"re(<namerecord nameID="(\d+)" platformID="(\d+)" platEncID="(\d+)" langID="(0x[0-9a-f]+)")re");
  lay("TrueType name table", "f.ttf", table("f.ttf", "name"));
  int i = 0;
  // The i-th record of the dump belongs to the i-th row of the table. i outlives the loop so that
  // the number of records can be checked too.
  for (std::sregex_iterator it(x.begin(), x.end(), record), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(num("nameID", i), std::stoull((*it)[1]));
    EXPECT_EQ(num("platformID", i), std::stoull((*it)[2]));
    EXPECT_EQ(num("encodingID", i), std::stoull((*it)[3]));
    EXPECT_EQ(num("languageID", i), test::number((*it)[4]));
  }
  EXPECT_EQ(num("count"), static_cast<std::uint64_t>(i));

  // "<cmap_format_4 platformID="0" platEncID="3" language="0">"
  std::regex subtable(R"re(<cmap_format_(\d+) platformID="(\d+)" platEncID="(\d+)")re");
  // Fetched before the cmap layout is laid, and kept because subtable offsets count from here.
  const FileOffset cmap = table("f.ttf", "cmap");
  const std::string bytes = test::readFile(path("f.ttf"));
  lay("TrueType cmap table", "f.ttf", cmap);
  i = 0;
  for (std::sregex_iterator it(x.begin(), x.end(), subtable), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(num("platformID", i), std::stoull((*it)[2]));
    EXPECT_EQ(num("encodingID", i), std::stoull((*it)[3]));
    // The format number is the first two bytes of the subtable, outside the rows laid here, so it
    // is read from the file. With the cmap at 1000 and a subtableOffset of 20 it stands at 1020.
    EXPECT_EQ(test::be(bytes, cmap + num("subtableOffset", i), 2), std::stoull((*it)[1]));
  }
  EXPECT_EQ(num("numTables"), static_cast<std::uint64_t>(i));
}

// Two fonts in one collection: each directory offset leads to a table
// directory with as many tables as ttx lists for that font.
TEST_F(FontTables, CollectionHeaderMatchesTtx) {
  BWX_NEED_TOOLS("ttx", "/usr/bin/python3");
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  if (test::readFile(dir + "DejaVuSans.ttf").empty()) GTEST_SKIP() << "no DejaVu fonts";
  // The order of the two fonts decides which one "ttx -y 0" and "-y 1" list below.
  sh("/usr/bin/python3 -c 'from fontTools.ttLib import TTFont, TTCollection\n"
     "c = TTCollection()\n"
     "c.fonts = [TTFont(\"" +
     dir + "DejaVuSans.ttf\"), TTFont(\"" + dir +
     "DejaVuSans-Bold.ttf\")]\n"
     "c.save(\"d.ttc\")'");
  lay("TrueType collection header", "d.ttc");
  EXPECT_EQ(text("ttcTag"), "ttcf");
  ASSERT_EQ(num("numFonts"), 2u);
  std::istringstream offsets(value("tableDirectoryOffsets"));
  for (int font = 0; font < 2; ++font) {
    SCOPED_TRACE(font);
    FileOffset at = 0;
    ASSERT_TRUE(offsets >> at);
    const std::string l = sh("ttx -l -y " + std::to_string(font) + " d.ttc");
    // Takes any four characters as the tag, since a tag may end in a space, as "cvt " does, or
    // hold a slash, as "OS/2" does.
    std::regex row(R"(\n    (.{4})  0x[0-9A-F]{8}\s+(\d+)\s+(\d+))");
    lay("TrueType table directory", "d.ttc", at);
    int i = 0;
    for (std::sregex_iterator it(l.begin(), l.end(), row), end; it != end; ++it, ++i) {
      EXPECT_EQ(value("tableTag", i), (*it)[1].str());
      EXPECT_EQ(num("length", i), std::stoull((*it)[2]));
      // In a collection, too, table offsets count from the start of the file and not from the
      // font's directory, so nothing is added.
      EXPECT_EQ(num("offset", i), std::stoull((*it)[3]));
    }
    EXPECT_EQ(num("numTables"), static_cast<std::uint64_t>(i));
  }
}

// Derives from FontTables to share parts(), and gives the JPEG test a suite name of its own.
class JpegSegments : public FontTables {};

// The segments one by one, walked from the first behind SOI, against
// djpeg's account of each: "Define Quantization Table 0  precision 0",
// the values in natural order; "Define Huffman Table 0x10" and its 16
// counts; "Start Of Scan: 3 components", "Component 1: dc=0 ac=0",
// "Ss=0, Se=63, Ah=0, Al=0".
TEST_F(JpegSegments, DqtDhtAndSosMatchDjpeg) {
  BWX_NEED_TOOLS("convert", "djpeg");
  sh("convert -size 24x16 gradient:red-blue -quality 85 g.jpg");
  // The second -verbose adds the table contents. The listing goes to standard error, so that is
  // sent to the pipe first and the decoded image is then discarded; the other way round both would
  // be lost.
  const std::string d = sh("djpeg -verbose -verbose g.jpg 2>&1 >/dev/null");
  const std::string bytes = test::readFile(path("g.jpg"));
  // Position in natural, row by row order of the k-th stored coefficient: entry 2 is 8, the first
  // column of the second row.
  static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  std::istringstream listing(d);
  std::string line;
  // Reads n numbers across line ends from the stream that the main loop reads by lines, using line
  // as scratch. It must be called right behind a heading. The line end left after the last number
  // gives the main loop one remainder that matches no heading.
  auto numbers = [&](int n) {
    std::vector<std::uint64_t> v;
    while (static_cast<int>(v.size()) < n && listing >> line) v.push_back(std::stoull(line));
    return v;
  };
  // Behind the two bytes of SOI. The offset moves forward through all the branches, so a DQT or
  // DHT segment is matched once, and the listing must follow the order of the file.
  FileOffset at = 2;
  int dqt = 0, dht = 0, sos = 0;
  while (std::getline(listing, line)) {
    if (line.rfind("Define Quantization Table", 0) == 0) {
      // Find the next DQT segment in the file.
      for (;;) {
        // The general header layout ends where its segment ends, which is enough to step over
        // segments of other kinds, such as APP0.
        lay("JPEG segment header", "g.jpg", at);
        if (num("Marker") == 0xFFDB) break;
        at = layout_.end;
      }
      lay("JPEG DQT segment", "g.jpg", at);
      // One byte holds both numbers: precision in the high half, table number in the low half.
      const std::vector<std::uint64_t> pt = parts("Pq Tq");
      EXPECT_EQ(pt[1], std::stoull(test::grab(line, R"(Table (\d+))")));
      EXPECT_EQ(pt[0], std::stoull(test::grab(line, R"(precision (\d+))")));
      const std::vector<std::uint64_t> natural = numbers(64);
      std::istringstream q(value("Q"));
      for (int k = 0; k < 64; ++k) {
        std::uint64_t v = 0;
        q >> v;
        // The file stores the values in zigzag order, djpeg prints them in natural order: the
        // stored value 2 is compared with natural value 8.
        EXPECT_EQ(v, natural.at(zigzag[k])) << k;
      }
      at = layout_.end;
      ++dqt;
    } else if (line.rfind("Define Huffman Table", 0) == 0) {
      for (;;) {
        lay("JPEG segment header", "g.jpg", at);
        if (num("Marker") == 0xFFC4) break;
        at = layout_.end;
      }
      lay("JPEG DHT segment", "g.jpg", at);
      const std::uint64_t id = std::stoull(test::grab(line, R"(Table (0x[0-9a-f]+))"), nullptr, 16);
      const std::vector<std::uint64_t> tc = parts("Tc Th");
      // djpeg prints the byte as it is stored: class 1 and table 0 make 0x10.
      EXPECT_EQ(tc[0] << 4 | tc[1], id);
      std::vector<std::uint64_t> counts = numbers(16), shown = parts("L");
      EXPECT_EQ(shown, counts);
      std::uint64_t values = 0;
      for (std::uint64_t c : counts) values += c;
      // 2 bytes of marker, 2 of length, 1 of Tc and Th and 16 counts make 21. This holds for a
      // segment with a single table: one with 12 values ends at at + 33.
      EXPECT_EQ(layout_.end, at + 21 + values);  // the values belong to the segment
      at = layout_.end;
      ++dht;
    } else if (line.rfind("Start Of Scan", 0) == 0) {
      for (;;) {
        lay("JPEG segment header", "g.jpg", at);
        if (num("Marker") == 0xFFDA) break;
        at = layout_.end;
      }
      lay("JPEG SOS segment", "g.jpg", at);
      const std::uint64_t n = std::stoull(test::grab(line, R"(Scan: (\d+) comp)"));
      EXPECT_EQ(num("Ns"), n);
      for (std::uint64_t c = 0; c < n; ++c) {
        // djpeg prints one line per component and then the line with Ss, so these reads have to
        // keep that order.
        std::getline(listing, line);
        SCOPED_TRACE(line);
        EXPECT_EQ(num("Cs", static_cast<int>(c)),
                  std::stoull(test::grab(line, R"(Component (\d+))")));
        std::istringstream tables(value("Td Ta", static_cast<int>(c)));
        std::uint64_t td, ta;
        tables >> td >> ta;
        EXPECT_EQ(td, std::stoull(test::grab(line, R"(dc=(\d+))")));
        EXPECT_EQ(ta, std::stoull(test::grab(line, R"(ac=(\d+))")));
      }
      std::getline(listing, line);
      EXPECT_EQ(num("Ss"), std::stoull(test::grab(line, R"(Ss=(\d+))")));
      EXPECT_EQ(num("Se"), std::stoull(test::grab(line, R"(Se=(\d+))")));
      EXPECT_EQ(value("Ah Al"),
                test::grab(line, R"(Ah=(\d+))") + " " + test::grab(line, R"(Al=(\d+))"));
      // The offset stays at the SOS segment, because the coded image data behind it isn't divided
      // into segments with a length.
      ++sos;
    }
  }
  EXPECT_GE(dqt, 2);  // luminance and chrominance
  // A DC and an AC table each for luminance and chrominance.
  EXPECT_GE(dht, 4);
  EXPECT_EQ(sos, 1);
  EXPECT_LT(at, bytes.size());
}

}  // namespace
}  // namespace bwx
