// Records inside image and sound files: BigTIFF's header and directory
// (tiffcp -8, tiffdump), the image descriptors and extensions of an
// animated GIF (convert, identify) and FLAC's SEEKTABLE, VORBIS_COMMENT and
// PICTURE blocks (metaflac --list).

#include "format_fixture.h"

namespace bwx {
namespace {

// Each test makes a small picture or sound file, finds the offsets of its records and holds the
// laid fields against what a separate tool prints. The offsets come from a header field for
// BigTIFF, from a walk over the raw bytes for GIF and from the block lengths metaflac lists for
// FLAC. Repeated records are then paired with the tool's lines in order, either by row number
// within one layout or by laying one record after another. Counts are checked too, so a pattern
// that matches too little doesn't pass silently.
class ImageRecords : public test::FormatTest {
 protected:
  // Relies on value() putting one blank between the parts of a split field. Reading stops at the
  // first word that isn't a decimal number, so a missing row gives an empty list.
  std::vector<std::uint64_t> parts(const std::string& caption) {
    std::istringstream in(value(caption));
    std::vector<std::uint64_t> out;
    for (std::uint64_t v; in >> v;) out.push_back(v);
    return out;
  }
};

// "Directory 0: offset 1216 (0x4c0) next 0 (0)", "ImageWidth (256) SHORT (3) 1<20>"
TEST_F(ImageRecords, BigTiffHeaderAndDirectoryMatchTiffdump) {
  BWX_NEED_TOOLS("convert", "tiffcp", "tiffdump");
  // The files are named after their byte order marks, so one loop variable serves as file name,
  // structure title suffix and expected mark.
  sh("convert -size 20x10 xc:red -compress none r.tif && tiffcp -8 -L r.tif II.tif && "
     "tiffcp -8 -B r.tif MM.tif");
  for (const std::string order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    const bool big = order == "MM";
    const std::string file = order + ".tif";
    const std::string d = sh("tiffdump " + file);
    lay("BigTIFF header " + order, file);
    EXPECT_EQ(value("Byte order"), order);
    EXPECT_NE(d.find(big ? "<big-endian>" : "<little-endian>"), std::string::npos);
    EXPECT_EQ(num("Version 43"), test::number(test::grab(d, R"(Version: (0x[0-9a-f]+))")));
    EXPECT_EQ(num("Bytesize of offsets"),
              test::number(test::grab(d, R"(OffsetSize: (0x[0-9a-f]+))")));
    const FileOffset ifd = num("IFD offset");
    EXPECT_EQ(ifd, test::number(test::grab(d, R"(Directory 0: offset (\d+))")));
    lay("BigTIFF IFD " + order, file, ifd);
    // The groups are tag, type, count and the printed values: the sample line above gives 256, 3,
    // 1 and 20.
    std::regex entry(R"(\n\w+ \((\d+)\) \w+ \((\d+)\) (\d+)<([^>]*)>)");
    int i = 0;
    for (std::sregex_iterator it(d.begin(), d.end(), entry), end; it != end; ++it, ++i) {
      SCOPED_TRACE((*it)[0].str());
      EXPECT_EQ(num("Tag", i), std::stoull((*it)[1]));
      EXPECT_EQ(num("Type", i), std::stoull((*it)[2]));
      EXPECT_EQ(num("Count", i), std::stoull((*it)[3]));
      // One SHORT or LONG8 fills the value field from its first byte.
      const int shift = big && (*it)[2] == "3" ? 48 : 0;
      if ((*it)[3] == "1" && ((*it)[2] == "3" || (*it)[2] == "16")) {
        EXPECT_EQ(num("Value or offset", i) >> shift, std::stoull((*it)[4]));
      }
    }
    // Also shows that the pattern missed none of the directory's lines.
    EXPECT_EQ(num("Entry count"), static_cast<std::uint64_t>(i));
    EXPECT_EQ(num("Next IFD offset"),
              test::number(test::grab(d, R"(Directory 0: offset \d+ \(0x[0-9a-f]+\) next (\d+))")));
  }
}

// The blocks of a GIF, found here by the format's own rules, against
// identify: "8 6 +0 +0 20 Background" per frame.
TEST_F(ImageRecords, GifImagesAndExtensionsMatchIdentify) {
  BWX_NEED_TOOLS("convert", "identify");
  sh("convert -delay 20 -dispose Background -size 8x6 xc:red -size 5x3 xc:blue "
     "-page +2+1 xc:green -loop 3 a.gif");
  const std::string frames = sh("identify -format '%w %h %X %Y %T %D\\n' a.gif");
  const std::string b = test::readFile(path("a.gif"));
  std::vector<FileOffset> images, controls, applications;
  // The signature takes 6 bytes and the logical screen descriptor 7.
  std::size_t at = 13;
  // Bit 7 says that a global color table follows, and the low three bits give its size: 1 means 4
  // colors of 3 bytes, so 3 << 2 skips 12 bytes.
  if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);
  // Each sub-block is a length byte and that many bytes, and a length of 0 ends the chain; the
  // result is the offset behind that 0. A length above 127 would be negative as a signed char and
  // move backwards, hence the cast.
  auto skipSubBlocks = [&](std::size_t p) {
    while (b.at(p) != 0) p += 1 + static_cast<unsigned char>(b[p]);
    return p + 1;
  };
  while (at < b.size() && b[at] != ';') {
    if (b[at] == '!') {
      if (static_cast<unsigned char>(b[at + 1]) == 0xF9) controls.push_back(at);
      if (static_cast<unsigned char>(b[at + 1]) == 0xFF) applications.push_back(at);
      // Skips the introducer and label. This works for extensions of other kinds too, which are
      // passed over without being recorded.
      at = skipSubBlocks(at + 2);
    } else {
      ASSERT_EQ(b[at], ',') << at;
      images.push_back(at);
      std::size_t p = at + 10;
      // An image may bring its own color table behind its 10-byte descriptor, sized like the
      // global one.
      if (b[at + 9] & 0x80) p += 3u << ((b[at + 9] & 7) + 1);
      // One byte, the LZW minimum code size, stands before the image data's sub-blocks.
      at = skipSubBlocks(p + 1);
    }
  }
  std::istringstream list(frames);
  const std::map<std::string, std::uint64_t> disposal = {
      {"Undefined", 0}, {"None", 1}, {"Background", 2}, {"Previous", 3}};
  ASSERT_EQ(images.size(), 3u);
  // Equal counts let controls[i] be paired with images[i] below.
  ASSERT_EQ(controls.size(), 3u);
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    std::uint64_t w, h;
    std::string x, y, delay, dispose;
    ASSERT_TRUE(list >> w >> h >> x >> y >> delay >> dispose);
    lay("GIF image descriptor", "a.gif", images[i]);
    EXPECT_EQ(value("Image Separator"), ",");
    EXPECT_EQ(num("Image Width"), w);
    EXPECT_EQ(num("Image Height"), h);
    // identify prints offsets with a sign, as in "+2", so they are read as words and the sign is
    // cut off.
    EXPECT_EQ(num("Image Left Position"), std::stoull(x.substr(1)));
    EXPECT_EQ(num("Image Top Position"), std::stoull(y.substr(1)));
    lay("GIF graphic control extension", "a.gif", controls[i]);
    EXPECT_EQ(num("Graphic Control Label"), 0xF9u);
    EXPECT_EQ(num("Block Size"), 4u);
    EXPECT_EQ(num("Delay Time"), std::stoull(delay));
    const std::vector<std::uint64_t> packed = parts("Packed Fields");
    ASSERT_EQ(packed.size(), 4u);
    // The parts run from the high bits down, with disposal second. A packed byte of 0x08 splits
    // into 0, 2, 0 and 0, and 2 is "Background".
    EXPECT_EQ(packed[1], disposal.at(dispose));
    EXPECT_EQ(num("Block Terminator"), 0u);
  }
  ASSERT_EQ(applications.size(), 1u);
  lay("GIF application extension", "a.gif", applications[0]);
  EXPECT_EQ(text("Application Identifier") + text("Appl. Authentication Code"), "NETSCAPE2.0");
  // The loop's sub-block follows: its size 3 and the sub-block id 1.
  EXPECT_EQ(b.substr(layout_.end, 2), std::string("\x03\x01", 2));
}

// "point 1: sample_number=4096, stream_offset=4816, frame_samples=4096",
// "vendor string: reference libFLAC 1.4.2", "MIME type: image/png"
TEST_F(ImageRecords, FlacMetadataBlocksMatchMetaflac) {
  BWX_NEED_TOOLS("sox", "metaflac", "convert");
  // The picture's type 3 is the front cover; its MIME type and size are left empty for metaflac to
  // take from the PNG.
  sh("sox -n -r 8000 -c 1 s.flac synth 2 sine 440 && convert -size 4x4 xc:blue cover.png && "
     "metaflac --add-seekpoint=4x --set-tag=ARTIST=bwx --set-tag=TITLE=tone "
     "--import-picture-from='3||front||cover.png' s.flac");
  const std::string l = sh("metaflac --list s.flac");
  // Each block's place: behind "fLaC", a 4-byte header and its length.
  std::map<std::string, FileOffset> blocks, ends;
  FileOffset at = 4;
  std::regex block(R"(type: \d+ \((\w+)\)\n\s+is last: \w+\n\s+length: (\d+))");
  for (std::sregex_iterator it(l.begin(), l.end(), block), end; it != end; ++it) {
    // The 4-byte block header is skipped, so the offset is that of the block's data. A first block
    // of 34 bytes has its data at 8 and ends at 42, and the next block's data starts at 46.
    blocks[(*it)[1]] = at + 4;
    at += 4 + std::stoull((*it)[2]);
    ends[(*it)[1]] = at;
  }
  // Needed before the lookups below, because operator[] would give a missing block offset 0 and
  // the structure would be laid over the file's start.
  ASSERT_EQ(blocks.count("SEEKTABLE") + blocks.count("VORBIS_COMMENT") + blocks.count("PICTURE"),
            3u);

  std::regex point(R"(point \d+: (?:sample_number=(\d+), stream_offset=(\d+), )"
                   R"(frame_samples=(\d+)|(PLACEHOLDER)))");
  lay("FLAC seek point", "s.flac", blocks["SEEKTABLE"]);
  int points = 0;
  for (std::sregex_iterator it(l.begin(), l.end(), point), end; it != end; ++it, ++points) {
    SCOPED_TRACE((*it)[0].str());
    if (points > 0) next();
    if ((*it)[4].matched) {
      // A placeholder is marked by a sample number of all ones, and its other fields carry no
      // meaning. It is compared as text because num() reads decimal rows as signed, and this
      // number doesn't fit.
      EXPECT_EQ(value("sample number"), "18446744073709551615");
      continue;
    }
    EXPECT_EQ(num("sample number"), std::stoull((*it)[1]));
    EXPECT_EQ(num("offset"), std::stoull((*it)[2]));
    EXPECT_EQ(num("number of samples"), std::stoull((*it)[3]));
  }
  EXPECT_EQ(points, 4);

  lay("FLAC VORBIS_COMMENT", "s.flac", blocks["VORBIS_COMMENT"]);
  EXPECT_EQ(text("vendor string"), test::grab(l, R"(vendor string: ([^\n]+))"));
  const std::uint64_t fields = num("number of fields");
  EXPECT_EQ(fields, test::number(test::grab(l, R"(comments: (\d+))")));
  // The comments start right behind the field count, where the previous layout ends.
  lay("FLAC Vorbis comment field", "s.flac", layout_.end);
  for (std::uint64_t i = 0; i < fields; ++i) {
    if (i > 0) next();
    EXPECT_EQ(text("field"), test::grab(l, "comment\\[" + std::to_string(i) + "\\]: ([^\\n]+)"));
  }
  // The last comment must end exactly where metaflac's length says the block does.
  EXPECT_EQ(layout_.end, ends["VORBIS_COMMENT"]);

  lay("FLAC PICTURE", "s.flac", blocks["PICTURE"]);
  // The indent and "(Cover" keep the pattern away from the block's own type line, which also has a
  // number and a name.
  EXPECT_EQ(num("picture type"), test::number(test::grab(l, R"(\n  type: (\d+) \(Cover)")));
  EXPECT_EQ(text("media type"), test::grab(l, R"(MIME type: (\S+))"));
  EXPECT_EQ(text("description"), test::grab(l, R"(description: (\S+))"));
  EXPECT_EQ(num("width"), test::number(test::grab(l, R"(width: (\d+))")));
  EXPECT_EQ(num("height"), test::number(test::grab(l, R"(height: (\d+))")));
  EXPECT_EQ(num("color depth"), test::number(test::grab(l, R"(depth: (\d+))")));
  EXPECT_EQ(num("number of colors"), test::number(test::grab(l, R"(colors: (\d+))")));
  EXPECT_EQ(num("picture data length"), test::number(test::grab(l, R"(data length: (\d+))")));
  // Four bytes in hexadecimal with blanks between take 11 characters; these are the start of the
  // PNG signature.
  EXPECT_EQ(value("picture data").substr(0, 11), "89 50 4E 47");
  EXPECT_EQ(layout_.end, at);  // the last block ends where the frames start
}

}  // namespace
}  // namespace bwx
