// Media containers, fonts, colour profiles and documents, made by ffmpeg,
// cwebp, ImageMagick, sfnt2woff, woff2_compress and qpdf (or shipped by
// Debian), held against ffprobe, webpinfo, exiftool, ttx, woff2_info and
// qpdf's own listings.

#include "format_fixture.h"

namespace bwx {
namespace {

// Holds the layouts of media containers, a colour profile, web fonts and PDF files against what
// independent tools print about the same files. Each test makes or finds a sample, pulls the
// expected numbers out of a tool's listing with regular expressions, then lays a titled structure
// at an offset and compares its rows. Chained records are walked with next(), and the place where
// each step lands is checked too. The rows read belong to the structure laid last, so the order of
// lay, next and the comparisons matters. Missing tools or sample files limit what can run.
class Media : public test::FormatTest {};

// ffprobe's trace of the boxes it reads: "type:'moov' parent:'root' sz: 1694 12077 13763",
// the size and the position behind the box's header within its parent.
struct TracedBox {
  // Both numbers are as traced: size counts the box with its header, and behind is relative to the
  // parent, so a box's place in the file needs the parent's place as well.
  std::string type, parent;
  std::uint64_t size, behind;
};
std::vector<TracedBox> tracedBoxes(const std::string& trace) {
  std::vector<TracedBox> out;
  // Types are taken as any four characters. The last number of the line is matched but not kept.
  std::regex box(R"(type:'(.{4})' parent:'(.{4})' sz: (\d+) (\d+) \d+)");
  for (std::sregex_iterator it(trace.begin(), trace.end(), box), end; it != end; ++it)
    out.push_back({(*it)[1], (*it)[2], std::stoull((*it)[3]), std::stoull((*it)[4])});
  return out;
}

// Compares two walks, over the file's top level and over moov's children, with ffprobe's trace,
// then the fields of the first track's headers with ffprobe's summary. The positions assume box
// headers of 8 bytes.
TEST_F(Media, Mp4BoxesMatchFfprobe) {
  BWX_NEED_TOOLS("ffmpeg", "ffprobe");
  sh("ffmpeg -v error -f lavfi -i testsrc=size=64x48:rate=5:duration=1 -f lavfi -i "
     "sine=duration=1 -c:v mpeg4 -c:a aac -shortest -y m.mp4");
  const std::vector<TracedBox> boxes = tracedBoxes(sh("ffprobe -v trace m.mp4 2>&1"));
  // The top level, box after box to the end of the file, then the movie's children.
  std::vector<std::pair<std::string, FileOffset>> want, walked;
  FileOffset moov = 0;
  for (const TracedBox& b : boxes) {
    if (b.parent != "root") continue;
    // At the top level behind counts from the start of the file, so the box itself starts 8 bytes
    // earlier: 40 means a box at 32.
    want.emplace_back(b.type, b.behind - 8);
    if (b.type == "moov") moov = b.behind - 8;
  }
  const std::uint64_t size = test::readFile(path("m.mp4")).size();
  lay("ISO BMFF box", "m.mp4");
  for (;;) {
    walked.emplace_back(text("type"), layout_.base);
    // The check comes before the step, so that next() is not asked for a box past the last one.
    if (layout_.end >= size) break;
    next();
  }
  EXPECT_EQ(walked, want);
  want.clear();
  walked.clear();
  for (const TracedBox& b : boxes) {
    // A child starts at moov + 8 + (behind - 8), and the two eights cancel out. With moov at 1000
    // and behind 8, the first child is at 1008.
    if (b.parent == "moov") want.emplace_back(b.type, moov + b.behind);
  }
  lay("ISO BMFF box", "m.mp4", moov + 8);
  for (std::size_t i = 0; i < want.size(); ++i) {
    walked.emplace_back(text("type"), layout_.base - 8);
    // No step after the last expected child, as it would leave moov for whatever follows.
    if (i + 1 < want.size()) next();
  }
  for (auto& w : walked) w.second += 8;
  EXPECT_EQ(walked, want);

  // "TAG:major_brand=isom", "id=0x1", "width=64", "time_base=1/10240"
  const std::string p = sh("ffprobe -v error -show_streams -show_format m.mp4");
  lay("MP4 ftyp box", "m.mp4");
  EXPECT_EQ(text("major_brand"), test::grab(p, "major_brand=(\\S+)"));
  EXPECT_EQ(num("minor_version"), test::number(test::grab(p, "minor_version=(\\d+)")));
  EXPECT_EQ(text("compatible_brands"), test::grab(p, "compatible_brands=(\\S{4})"));
  EXPECT_EQ(layout_.end, want.empty() ? 0 : boxes[0].size);

  // The first track's headers, inside moov/trak and moov/trak/mdia.
  std::map<std::string, FileOffset> first;
  // Zero means not seen yet, so both keep the first track's offsets. emplace likewise keeps the
  // first entry for a name, which drops the second track's tkhd and mdhd, whose sums would be
  // built on the wrong trak. A parent has to come before its children in the trace.
  FileOffset trak = 0, mdia = 0;
  for (const TracedBox& b : boxes) {
    if (b.type == "trak" && trak == 0) trak = moov + b.behind;
    if (b.type == "mdia" && mdia == 0) mdia = trak + b.behind;
    if (b.type == "mvhd") first.emplace("mvhd", moov + b.behind);
    if (b.type == "tkhd") first.emplace("tkhd", trak + b.behind);
    if (b.type == "mdhd") first.emplace("mdhd", mdia + b.behind);
  }
  lay("MP4 mvhd box version 0", "m.mp4", first["mvhd"]);
  EXPECT_EQ(text("type"), "mvhd");
  // The header counts in units of its timescale and ffprobe prints seconds: 1000 units at 1000 a
  // second are 1.0. The search starts behind [FORMAT] to pass over the durations of the single
  // streams.
  EXPECT_DOUBLE_EQ(static_cast<double>(num("duration")) / static_cast<double>(num("timescale")),
                   std::stod(test::grab(p, R"(\[FORMAT\][\s\S]*duration=([\d.]+))")));
  // A 16.16 fixed-point number shown as its whole and fractional halves, so normal speed is 1 and
  // 0. Width and height below have the same form: 64 pixels read "64 0".
  EXPECT_EQ(value("rate"), "1 0");
  EXPECT_EQ(num("next_track_ID"), 3u);  // two tracks
  lay("MP4 tkhd box version 0", "m.mp4", first["tkhd"]);
  // The first id, size and time base in the text are those of the first stream, which matches the
  // first trak.
  EXPECT_EQ(num("track_ID"), test::number(test::grab(p, "id=(0x[0-9a-f]+)")));
  EXPECT_EQ(value("width"), test::grab(p, "width=(\\d+)") + " 0");
  EXPECT_EQ(value("height"), test::grab(p, "height=(\\d+)") + " 0");
  lay("MP4 mdhd box version 0", "m.mp4", first["mdhd"]);
  EXPECT_EQ(num("timescale"), test::number(test::grab(p, "time_base=1/(\\d+)")));
  EXPECT_EQ(num("duration"), test::number(test::grab(p, "duration_ts=(\\d+)")));
  std::string language;
  {
    std::istringstream parts(value("language"));
    // One pad bit, then three letters of 5 bits, each stored as its character less 0x60: 21 14 4
    // gives 0x75 0x6E 0x64, "und".
    unsigned pad, a, b, c;
    parts >> pad >> a >> b >> c;
    language = {static_cast<char>(a + 0x60), static_cast<char>(b + 0x60),
                static_cast<char>(c + 0x60)};
  }
  EXPECT_EQ(language, test::grab(p, "TAG:language=(\\S+)"));
}

// "Chunk VP8X at offset     12, length     18", "Canvas size 33 x 17", "Width: 33"
TEST_F(Media, WebpChunksMatchWebpinfo) {
  BWX_NEED_TOOLS("cwebp", "webpinfo", "convert");
  // Three samples, so that both the lossy and the lossless bitstream and the extended header with
  // alpha are met.
  sh("convert -size 33x17 gradient:red-blue g.png && convert g.png -alpha set -channel A "
     "-evaluate set 50% +channel ga.png && cwebp -quiet g.png -o lossy.webp && "
     "cwebp -quiet -lossless g.png -o lossless.webp && cwebp -quiet ga.png -o alpha.webp");
  for (const char* name : {"lossy.webp", "lossless.webp", "alpha.webp"}) {
    SCOPED_TRACE(name);
    const std::string info = sh(std::string("webpinfo ") + name);
    lay("WebP RIFF header", name);
    EXPECT_EQ(text("RIFF") + text("WEBP"), "RIFFWEBP");
    // webpinfo's file size counts the RIFF header, its lengths the chunk's
    // header and its pad byte.
    EXPECT_EQ(num("File Size") + 8, test::number(test::grab(info, R"(File size:\s*(\d+))")));
    std::regex chunk(R"(Chunk (\S+)\s+at offset\s+(\d+), length\s+(\d+))");
    for (std::sregex_iterator it(info.begin(), info.end(), chunk), end; it != end; ++it) {
      // Each chunk is laid at webpinfo's offset rather than reached with next(), so one wrong size
      // does not upset the chunks behind it.
      lay("WebP chunk", name, std::stoull((*it)[2]));
      EXPECT_EQ(text("Chunk FourCC"), (*it)[1].str());
      // The stored size leaves out the 8-byte header and the padding to an even length. A size of
      // 10 gives 18, and an odd 13 is rounded to 14 and gives 22.
      EXPECT_EQ((num("Chunk Size") + 1) / 2 * 2 + 8, std::stoull((*it)[3]));
    }
    const std::string width = test::grab(info, R"(Width: (\d+))");
    const std::string height = test::grab(info, R"(Height: (\d+))");
    if (info.find("VP8X") != std::string::npos) {
      // The extended header is the first chunk, right behind the 12 bytes from RIFF to WEBP.
      lay("WebP VP8X chunk", name, 12);
      // The canvas is stored less one: 33 pixels are 32 in the file.
      EXPECT_EQ(num("Canvas Width Minus One") + 1,
                test::number(test::grab(info, R"(Canvas size (\d+) x)")));
      EXPECT_EQ(num("Canvas Height Minus One") + 1,
                test::number(test::grab(info, R"(Canvas size \d+ x (\d+))")));
      EXPECT_EQ(value("flags"), "0 0 1 0 0 0 0");  // "Alpha: 1"
      EXPECT_NE(info.find("Alpha: 1"), std::string::npos);
    }
    const std::string bytes = test::readFile(path(name));
    // The blank in "VP8 " is part of the name and keeps the search from stopping at VP8X or VP8L.
    const std::size_t vp8 = bytes.find("VP8 "), vp8l = bytes.find("VP8L");
    if (vp8 != std::string::npos) {
      lay("WebP VP8 chunk", name, vp8);
      EXPECT_EQ(value("start code"), "9D 01 2A");
      // The 16 bits hold a 2-bit scale above a 14-bit size, so an unscaled 33 reads "0 33".
      EXPECT_EQ(value("width"), "0 " + width);
      EXPECT_EQ(value("height"), "0 " + height);
      // The 24-bit tag is shown from its top bits down: 19 bits of first partition size, the show
      // bit, 3 bits of version, and the lowest bit, which is 0 for a key frame.
      std::istringstream tag(value("frame tag"));
      unsigned partition, show, version, key;
      tag >> partition >> show >> version >> key;
      EXPECT_EQ(key, 0u);  // a key frame
      EXPECT_EQ(show, 1u);
      EXPECT_LT(partition, num("Chunk Size"));
    } else {
      ASSERT_NE(vp8l, std::string::npos);
      lay("WebP VP8L chunk", name, vp8l);
      EXPECT_EQ(num("signature"), 0x2Fu);
      // Shown from the top bits down, so the height comes before the width. Both are stored less
      // one: 16 and 32 stand for 33x17.
      std::istringstream header(value("header"));
      unsigned version, alpha, h, w;
      header >> version >> alpha >> h >> w;
      EXPECT_EQ(std::to_string(w + 1) + "x" + std::to_string(h + 1), width + "x" + height);
      EXPECT_EQ(version, 0u);
    }
  }
}

// "NumChannels : 3", "ImageHeight : 30", "ColorMode : 3"
TEST_F(Media, PsdHeaderAndSectionsMatchExiftool) {
  BWX_NEED_TOOLS("convert", "exiftool");
  sh("convert -size 40x30 xc:orange -depth 8 p.psd");
  const std::string e = sh("exiftool -n -s -Photoshop:all p.psd");
  lay("PSD file header", "p.psd");
  EXPECT_EQ(text("Signature"), "8BPS");
  EXPECT_EQ(num("Version"), 1u);
  EXPECT_EQ(num("Channels"), test::number(test::grab(e, R"(NumChannels\s*: (\d+))")));
  EXPECT_EQ(num("Height"), test::number(test::grab(e, R"(ImageHeight\s*: (\d+))")));
  EXPECT_EQ(num("Width"), test::number(test::grab(e, R"(ImageWidth\s*: (\d+))")));
  EXPECT_EQ(num("Depth"), test::number(test::grab(e, R"(BitDepth\s*: (\d+))")));
  EXPECT_EQ(num("Color Mode"), test::number(test::grab(e, R"(ColorMode\s*: (\d+))")));
  // Three sections, each its length and its data, then the image data; the
  // image resources start with a block "8BIM".
  const std::string bytes = test::readFile(path("p.psd"));
  // The file header is 26 bytes long, and the first section's length follows at once.
  FileOffset at = 26;
  lay("PSD section", "p.psd", at);
  for (int s = 0; s < 3; ++s) {
    if (s > 0) next();
    // The offset is added up from the raw bytes, apart from the layout, so this catches a next()
    // that steps by a wrong length. The length field does not count its own 4 bytes: a section
    // with length 0 still moves the offset by 4.
    EXPECT_EQ(layout_.base, at);
    EXPECT_EQ(num("Length"), test::be(bytes, at, 4));
    if (s == 1) {
      EXPECT_EQ(bytes.substr(at + 4, 4), "8BIM");
    }
    at += 4 + test::be(bytes, at, 4);
  }
  lay("PSD image data", "p.psd", at);
  // Compression goes from 0 (raw) to 3 (ZIP with prediction). A larger value would mean that the
  // three sections were not passed correctly.
  EXPECT_LE(num("Compression"), 3u);
}

// The free sRGB profile that Debian ships, and the header fields and tag
// table as exiftool -v2 lists them.
TEST_F(Media, IccProfileHeaderAndTagsMatchExiftool) {
  BWX_NEED_TOOLS("exiftool");
  const std::string icc = "/usr/share/color/icc/sRGB.icc";
  if (test::readFile(icc).empty()) GTEST_SKIP() << "icc-profiles-free is not installed";
  const std::string e = sh("exiftool -v2 " + icc);
  const std::string bytes = test::readFile(icc);
  lay("ICC profile header", icc);
  // The profile is the whole file here, so its own size field must equal the file's length.
  EXPECT_EQ(num("Profile size"), bytes.size());
  EXPECT_EQ(text("Preferred CMM type"), test::grab(e, R"(ProfileCMMType = (\S*))"));
  // The version proper is in the upper two bytes: 0x02100000 becomes 0x0210, which exiftool prints
  // as 528.
  EXPECT_EQ(num("Profile version") >> 16, test::number(test::grab(e, R"(ProfileVersion = (\d+))")));
  EXPECT_EQ(text("Profile/device class"), test::grab(e, R"(ProfileClass = (\S+))"));
  EXPECT_EQ(text("Data colour space"), test::grab(e, R"(ColorSpaceData = (\S+))"));
  EXPECT_EQ(text("PCS"), test::grab(e, R"(ProfileConnectionSpace = (\S+))"));
  EXPECT_EQ(value("Date and time"), test::grab(e, R"(ProfileDateTime = ([\d ]+)\n)"));
  EXPECT_EQ(text("Profile file signature"), "acsp");
  EXPECT_EQ(text("Primary platform"), test::grab(e, R"(PrimaryPlatform = (\S+))"));
  EXPECT_EQ(num("Rendering intent"), test::number(test::grab(e, R"(RenderingIntent = (\d+))")));
  std::istringstream xyz(test::grab(e, R"(ConnectionSpaceIlluminant = ([\d. ]+))"));
  std::istringstream shown(value("PCS illuminant"));
  for (int i = 0; i < 3; ++i) {
    double want, got;
    xyz >> want;
    shown >> got;
    // The rows show the raw 16.16 integers: 63190 / 65536 is about 0.9642. The tolerance makes
    // room for the rounding of exiftool's decimals.
    EXPECT_NEAR(got / 65536, want, 1e-5) << i;
  }
  // "- Tag 'dmnd' (106 bytes, type 'desc')"
  std::regex tag(R"(- Tag '(.{4})' \((\d+) bytes)");
  int i = 0;
  for (std::sregex_iterator it(e.begin(), e.end(), tag), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[0].str());
    EXPECT_EQ(text("Tag signature", i), (*it)[1].str());
    EXPECT_EQ(num("Size of tag data element", i), std::stoull((*it)[2]));
    // A tag's data opens with its four-character type, so reading it at the stored offset proves
    // that the offset is right. The text is cut at this match so that the type found is this tag's
    // and not an earlier one's.
    EXPECT_EQ(bytes.substr(num("Offset to beginning of tag data element", i), 4),
              test::grab(e.substr((*it).position()), R"(type '(.{4})')"));
  }
  // Ties the loop to the table: a listing that the pattern no longer matches leaves i at 0 and
  // fails here.
  EXPECT_EQ(static_cast<std::uint64_t>(i), num("Tag count"));
}

// "    GDEF  0x87F78DB4       417       452": tag, checksum, length and
// offset of each table as ttx lists a WOFF file.
TEST_F(Media, WoffAndWoff2HeadersMatchTtxAndWoff2Info) {
  BWX_NEED_TOOLS("sfnt2woff", "woff2_compress", "woff2_info", "ttx");
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (test::readFile(font).empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  // The font is copied first because the converters write f.woff and f.woff2 next to their input.
  sh("cp " + font + " f.ttf && sfnt2woff f.ttf && woff2_compress f.ttf >/dev/null");
  const std::string l = sh("ttx -l f.woff");
  lay("WOFF header", "f.woff");
  EXPECT_EQ(text("signature"), "wOFF");
  EXPECT_EQ(value("flavor"), "00010000");
  EXPECT_EQ(num("length"), test::readFile(path("f.woff")).size());
  // Tags are any four characters, since some end in a blank, such as "cvt ".
  std::regex entry(R"(\n    (.{4})  0x([0-9A-F]{8})\s+(\d+)\s+(\d+))");
  int i = 0;
  for (std::sregex_iterator it(l.begin(), l.end(), entry), end; it != end; ++it, ++i) {
    SCOPED_TRACE((*it)[1].str());
    EXPECT_EQ(value("tag", i), (*it)[1].str());
    EXPECT_EQ(value("origChecksum", i), (*it)[2].str());
    // For a WOFF file the listed length is the stored, compressed one, not the size of the
    // unpacked table.
    EXPECT_EQ(num("compLength", i), std::stoull((*it)[3]));
    EXPECT_EQ(num("offset", i), std::stoull((*it)[4]));
  }
  EXPECT_EQ(static_cast<std::uint64_t>(i), num("numTables"));

  // woff2_info prints each header field under its own name.
  const std::string w = sh("woff2_info f.woff2");
  lay("WOFF2 header", "f.woff2");
  EXPECT_EQ(text("signature"), "wOF2");
  // The lookahead leaves the line's newline unread, because the next match has to begin with it.
  // Consuming it would skip every second line in a run of fields.
  std::regex field(R"(\n([a-zA-Z]+)\s+(0x[0-9a-f]+|\d+)(?=\n))");
  int compared = 0;
  for (std::sregex_iterator it(w.begin(), w.end(), field), end; it != end; ++it) {
    const std::string name = (*it)[1];
    SCOPED_TRACE(name);
    // Compared as text above; the other fields are numbers, in hexadecimal or decimal.
    if (name == "signature") continue;
    EXPECT_EQ(num(name), test::number((*it)[2]));
    ++compared;
  }
  // Without a lower bound, a change in woff2_info's output could leave nothing compared and the
  // test would still pass.
  EXPECT_GE(compared, 12);
}

// "3/0: uncompressed; offset = 172": every object's entry in the
// cross-reference table, which starts at the offset behind "startxref".
TEST_F(Media, PdfHeaderAndCrossReferenceMatchQpdf) {
  BWX_NEED_TOOLS("qpdf");
  // An empty document, and two pages of a document that a Debian package
  // ships, rewritten with a cross-reference table.
  sh("qpdf --empty --static-id e.pdf");
  std::vector<std::string> names = {"e.pdf"};
  // Sorting makes the choice repeatable on one machine. Nothing found means that only the empty
  // document is tested.
  const std::string shipped = sh("find /usr/share/doc -name '*.pdf' -size +20k | sort | head -1");
  if (!shipped.empty()) {
    // The last character dropped is the newline behind the path. Objects in object streams would
    // need a cross-reference stream, so disabling them keeps the plain table that this test reads.
    sh("qpdf --empty --pages '" + shipped.substr(0, shipped.size() - 1) +
       "' 1-2 -- --static-id --object-streams=disable x.pdf");
    names.push_back("x.pdf");
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string bytes = test::readFile(path(name));
    lay("PDF header", name);
    EXPECT_EQ(text("%PDF-"), "%PDF-");
    EXPECT_EQ(text("version"), test::grab(sh("qpdf --check " + name), R"(PDF Version: ([0-9.]+))"));
    const std::size_t startxref = bytes.rfind("startxref");
    // The last startxref counts. Its 9 letters and a line end make 10 characters, and the number
    // is read up to the next character that is not a digit.
    const FileOffset xref = std::stoull(bytes.substr(startxref + 10));
    ASSERT_EQ(bytes.substr(xref, 4), "xref");
    // Five characters skip "xref" and its line end. The newline found closes the line with the
    // object range, so the entries start at line + 1.
    const std::size_t line = bytes.find('\n', xref + 5);  // "0 N"
    const std::string listing = sh("qpdf --show-xref " + name);
    std::regex object(R"((\d+)/(\d+): uncompressed; offset = (\d+))");
    lay("PDF cross-reference entry", name, line + 1);
    EXPECT_EQ(text("keyword"), "f");  // object 0 heads the list of free objects
    EXPECT_EQ(text("generation number"), "65535");
    int objects = 0;
    for (std::sregex_iterator it(listing.begin(), listing.end(), object), end; it != end; ++it) {
      // Steps before comparing, because the layout is still on object 0, which qpdf's list of used
      // objects leaves out.
      next();
      SCOPED_TRACE((*it)[0].str());
      // Entries are 20 bytes each and in object order from 0, so object 3 is 60 bytes behind the
      // first entry.
      EXPECT_EQ(layout_.base, line + 1 + 20 * std::stoull((*it)[1]));
      // Compared as numbers because the table pads with zeros: 0000000172 equals 172.
      EXPECT_EQ(std::stoull(text("byte offset")), std::stoull((*it)[3]));
      EXPECT_EQ(std::stoull(text("generation number")), std::stoull((*it)[2]));
      EXPECT_EQ(text("keyword"), "n");
      ++objects;
    }
    EXPECT_GE(objects, 2);
  }
}

// Matroska files from ffmpeg and from mkvmerge: every element mkvinfo -v -v
// lists ("|+ Segment information at 213") is where an element walk over its
// siblings lands, from the file's first byte to the clusters' blocks.
TEST_F(Media, MatroskaElementsMatchMkvinfo) {
  BWX_NEED_TOOLS("ffmpeg", "mkvmerge", "mkvinfo");
  // The same audio goes through two writers, whose files may arrange their elements differently.
  sh("ffmpeg -loglevel error -y -f lavfi -i sine=d=0.3 -c:a pcm_s16le f.mkv && "
     "mkvmerge -q -o m.mkv f.mkv");
  for (const char* file : {"f.mkv", "m.mkv"}) {
    SCOPED_TRACE(file);
    struct Element {
      // The length of the bars and blanks before the plus sign: "+ " is 0, "|+ " is 1 and "| + "
      // is 2. Only the order of depths matters, to tell children from siblings.
      std::size_t depth;
      std::string name;
      std::uint64_t at;
    };
    std::vector<Element> list;
    std::istringstream info(sh(std::string("mkvinfo -v -v ") + file));
    std::regex line(R"(^([| ]*)\+ (.*) at (\d+)$)");
    for (std::string l; std::getline(info, l);) {
      std::smatch m;
      // A block's frames are listed below it, but they are not elements.
      if (std::regex_match(l, m, line) && m[2].str().rfind("Frame with size", 0) != 0) {
        list.push_back({static_cast<std::size_t>(m[1].length()), m[2], std::stoull(m[3])});
      }
    }
    // Guards against a listing that the pattern does not match, which would leave the loops below
    // with little to check.
    ASSERT_GT(list.size(), 30u);
    // The top level, as the whole-file title walks it.
    lay("Matroska file", file);
    std::vector<std::uint64_t> top, laid;
    for (const Element& e : list) {
      if (e.depth == 0) top.push_back(e.at);
    }
    // Stops once as many elements are read as the top level has, at the first missing row, or
    // after ten rows, whichever comes first.
    for (int nth = 0; row("Element ID", nth) != nullptr && nth < 10; ++nth) {
      laid.push_back(at("Element ID", nth));
      if (laid.size() == top.size()) break;
    }
    EXPECT_EQ(laid, top);
    // Each run of siblings, walked from the first one.
    int walked = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // An entry no deeper than the one before it was already reached from an earlier sibling. For
      // depths 0 1 2 2 1, walks start at the first 0, the first 1 and the first 2.
      if (i > 0 && list[i - 1].depth >= list[i].depth) continue;  // not a first child
      lay("EBML element", file, list[i].at);
      // Passes over deeper entries, which are descendants, to the next sibling; a shallower entry
      // or the end of the list closes the run. From the first 1 in depths 0 1 2 2 1, it skips both
      // 2s and steps once.
      for (std::size_t j = i + 1;; ++j) {
        while (j < list.size() && list[j].depth > list[i].depth) ++j;
        if (j >= list.size() || list[j].depth < list[i].depth) break;
        SCOPED_TRACE(list[j].name);
        // One step must clear an element with all its content, so this tests the decoded data size
        // as well as the ID.
        next();
        EXPECT_EQ(at("Element ID"), list[j].at);
        ++walked;
      }
    }
    EXPECT_GT(walked, 20);
    // Values: the document type's text, the segment's 8-byte size.
    for (const Element& e : list) {
      if (e.name.rfind("Document type: ", 0) == 0) {
        lay("EBML element", file, e.at);
        std::string text;
        // The data is shown as hexadecimal bytes, and "6D 61" becomes "ma". Reading into an
        // unsigned takes a whole byte, where a char would take a single digit. The break ends the
        // loop when no number is left.
        for (std::istringstream hex(value("data")); hex >> std::hex;) {
          unsigned c;
          if (!(hex >> c)) break;
          text += static_cast<char>(c);
        }
        // 15 is the length of "Document type: ", and the 14 below that of "Segment: size ".
        EXPECT_EQ(text, e.name.substr(15));
        EXPECT_EQ(value("Element ID (2 bytes)"), "4282");
      }
      if (e.name.rfind("Segment: size ", 0) == 0) {
        lay("EBML element", file, e.at);
        EXPECT_EQ(value("Element ID (4 bytes)"), "18538067");
        // The first byte of an 8-byte size is 01, a marker for the field's length and not part of
        // the value. The mask keeps the other 56 bits: 01 00 00 00 00 00 10 00 is 4096.
        EXPECT_EQ(num("Data size (8 bytes)") & 0xFFFFFFFFFFFFFFu, std::stoull(e.name.substr(14)));
      }
    }
  }
}

}  // namespace
}  // namespace bwx
