// "Ogg page" and "Ogg file": a page's size is its header, its segment table
// and the sum of its lacing values, so the walk lands on every page of a
// file oggenc wrote, held against a python reading of RFC 3533.

#include "format_fixture.h"
#include "structure/format_match.h"

namespace bwx {
namespace {

class OggFile : public test::FormatTest {};

// Prints every page's offset, segment count and body size, read as RFC 3533
// section 6 describes the header.
constexpr const char* kPages =
    "import sys\n"
    "b = open(sys.argv[1], 'rb').read()\n"
    "at = 0\n"
    "while at < len(b):\n"
    "    assert b[at:at + 4] == b'OggS'\n"
    "    n = b[at + 26]\n"
    "    body = sum(b[at + 27:at + 27 + n])\n"
    "    print(at, n, body, b[at + 5])\n"
    "    at += 27 + n + body\n";

TEST_F(OggFile, PagesMatchTheFormatsDescription) {
  BWX_NEED_TOOLS("sox", "oggenc", "python3");
  sh("sox -n -r 44100 -c 2 -b 16 t.wav synth 3 sine 440 && oggenc -Q -s 7 t.wav -o t.ogg");
  tmp_.write("pages.py", kPages);
  std::istringstream listing(sh("python3 pages.py t.ogg"));
  struct Page {
    std::uint64_t at, segments, body, flags;
  };
  std::vector<Page> pages;
  for (Page p; listing >> p.at >> p.segments >> p.body >> p.flags;) pages.push_back(p);
  ASSERT_GE(pages.size(), 4u);
  bool fullSegment = false;  // a page whose lacing values add up past 255
  for (const Page& p : pages) fullSegment = fullSegment || p.body > 255;
  EXPECT_TRUE(fullSegment);

  lay("Ogg file", "t.ogg");
  EXPECT_EQ(layout_.end, test::readFile(path("t.ogg")).size());
  const std::vector<int> best = matchingStructures(dt_, file_, 0);  // the menu's first, auto's pick
  ASSERT_FALSE(best.empty());
  EXPECT_EQ(dt_.compiled.structArray[static_cast<std::size_t>(best[0])]->title, "Ogg file");
  ASSERT_EQ(rows("capture_pattern"), static_cast<int>(pages.size()));
  for (std::size_t k = 0; k < pages.size(); ++k) {
    SCOPED_TRACE(k);
    const int n = static_cast<int>(k);
    EXPECT_EQ(at("capture_pattern", n), pages[k].at);
    EXPECT_EQ(num("number_page_segments", n), pages[k].segments);
    EXPECT_EQ(row("page data", n)->count, pages[k].body);
  }
  EXPECT_EQ(viewText("header_type_flag", 0), "02 bos");
  EXPECT_EQ(viewText("header_type_flag", static_cast<int>(pages.size()) - 1), "04 eos");

  // One page at a time: Ctrl-PgDn lands on the next page's first byte.
  lay("Ogg page", "t.ogg");
  for (std::size_t k = 1; k < pages.size(); ++k) {
    next();
    EXPECT_EQ(layout_.base, pages[k].at) << k;
    EXPECT_EQ(value("capture_pattern"), "OggS");
  }
  EXPECT_EQ(layout_.end, test::readFile(path("t.ogg")).size());
}

}  // namespace
}  // namespace bwx
