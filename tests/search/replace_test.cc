// Replace through the whole program on the fake screen, with the viewed
// file read back from the disk afterwards.

#include "search/replace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "search_run.h"

namespace bwx {
namespace {

// Every run ends by leaving the dump view normally.
struct ReplaceRun : test::SearchRun {
  using SearchRun::SearchRun;
  void finish() { EXPECT_EQ(SearchRun::finish(), 0); }
};

TEST(Replace, YesNoAllWritesExactlyTheConfirmedHits) {
  ReplaceRun r("ab-ab-ab-ab-");
  r.keys("CTRLF3 'ab' ENTER 'XY' ENTER");  // 0: first hit asked
  r.keys("Y");                             // 1: second hit asked
  r.keys("N");                             // 2: third
  r.keys("A");                             // 3: the total
  r.keys("SPACE");                         // 4
  r.finish();
  EXPECT_EQ(r.file(), "XY-ab-XY-XY-");
  ASSERT_EQ(r.cursors.size(), 5u);
  EXPECT_EQ(r.cursors[0], 0u);
  EXPECT_EQ(r.marks[0], 2u);
  EXPECT_TRUE(r.showed(0, "(Y)es, (N)o, (A)ll ?"));
  EXPECT_EQ(r.cursors[1], 3u);
  EXPECT_EQ(r.cursors[2], 6u);
  EXPECT_TRUE(r.showed(3, "Total replaces: 3"));
  EXPECT_EQ(r.cursors[4], 9u);  // on the last hit
}

TEST(Replace, EscapeOrNoEverywhereWritesNothing) {
  {
    ReplaceRun r("..ab..ab..");
    r.keys("CTRLF3 'ab' ENTER 'XY' ENTER ESCAPE");  // 0: stopped at once
    r.keys("SPACE");
    r.finish();
    EXPECT_EQ(r.file(), "..ab..ab..");
    EXPECT_TRUE(r.showed(0, "Total replaces: 0"));
    EXPECT_EQ(r.cursors[1], 2u);  // left on that hit
  }
  {
    ReplaceRun r("..ab..ab..");
    r.fake.keys("RIGHT");
    r.keys("CTRLF3 'ab' ENTER 'XY' ENTER N N");  // 0
    r.keys("SPACE");
    r.finish();
    EXPECT_EQ(r.file(), "..ab..ab..");
    EXPECT_TRUE(r.showed(0, "Target not found"));
    EXPECT_EQ(r.cursors[1], 1u);  // back where it started
  }
  {
    ReplaceRun r("..ab..ab..");
    r.keys("CTRLF3 'ab' ENTER ESCAPE");  // 0: the replacement field left with Esc
    r.finish();
    EXPECT_EQ(r.file(), "..ab..ab..");
    EXPECT_FALSE(r.showed(0, "(Y)es"));
  }
}

// F7 (whose low byte reduces to 'A'), a cursor key or an Alt key pressed at
// the question answers nothing: it beeps and the question stays.
TEST(Replace, ExtendedKeysAtTheQuestionAnswerNothing) {
  ReplaceRun r("ab-ab-");
  r.keys("CTRLF3 'ab' ENTER 'XY' ENTER");  // 0: first hit asked
  r.keys("F7 F4 DOWN ALTF9 CTRLPGDOWN");   // 1: still asked, nothing written
  r.keys("Y");                             // 2: the second hit asked
  r.keys("ESCAPE");                        // 3: the total
  r.keys("SPACE");
  r.finish();
  EXPECT_TRUE(r.showed(1, "(Y)es, (N)o, (A)ll ?"));
  EXPECT_EQ(r.cursors[1], 0u);
  EXPECT_EQ(r.cursors[2], 3u);
  EXPECT_TRUE(r.showed(3, "Total replaces: 1"));
  EXPECT_EQ(r.file(), "XY-ab-");
}

// Replace All says it is at work with the running count, and its final
// report closes only at a key pressed once it is shown: an Esc typed as the
// last window was written, after the run last looked for one, is dropped.
TEST(Replace, AllShowsItsRunningCountAndALateEscapeLeavesTheReportStanding) {
  ReplaceRun r("ab-ab-ab-");
  std::vector<std::string> notices;
  r.fake.onFlush([&] { notices.push_back(r.fake.screenText()); });
  // The report's beep comes after the last write, just before its box.
  int lateEscapes = 0;
  r.fake.onBell([&] {
    if (lateEscapes++ == 0) r.fake.typeNow("ESCAPE");
  });
  r.keys("CTRLF3 'ab' ENTER 'XY' ENTER A");  // 0: the report, the Esc dropped
  r.keys("SPACE");                           // 1: closed by a key pressed at it
  r.finish();
  EXPECT_EQ(lateEscapes, 1);
  EXPECT_EQ(r.file(), "XY-XY-XY-");
  EXPECT_TRUE(r.showed(0, "Total replaces: 3")) << r.screens[0];
  EXPECT_FALSE(r.showed(1, "Total replaces"));
  bool running = false;
  for (const std::string& screen : notices) {
    running = running || screen.find("Processing... 1 replaced") != std::string::npos;
    EXPECT_EQ(screen.find("Total replaces"), std::string::npos) << screen;
  }
  EXPECT_TRUE(running);
}

// An Esc typed while the run still looks for one stops it there.
TEST(Replace, AnEscapeTypedDuringAllStopsTheRun) {
  ReplaceRun r("ab-ab-ab-");
  r.fake.keys("CTRLF3 'ab' ENTER 'XY' ENTER A");
  r.fake.typeAhead("ESCAPE");
  r.note();         // 0: stopped before the first write
  r.keys("SPACE");  // 1: the total
  r.keys("SPACE");
  r.finish();
  EXPECT_TRUE(r.showed(0, "Abort by user"));
  EXPECT_TRUE(r.showed(1, "Total replaces: 0"));
  EXPECT_EQ(r.file(), "ab-ab-ab-");
}

// Hits in several window loads, one straddling the first load's end.
TEST(Replace, AllReplacesHitsInEveryWindowLoad) {
  std::string bytes(200000, 'x');
  std::string expected = bytes;
  for (std::size_t at : {10u, 30000u, 61439u, 61440u + 9999u, 140000u, 199998u}) {
    bytes.replace(at, 2, "ab");
    expected.replace(at, 2, "XY");
  }
  ReplaceRun r(bytes);
  r.keys("CTRLF3 'ab' ENTER 'XY' ENTER A");
  r.keys("SPACE");
  r.finish();
  EXPECT_TRUE(r.showed(0, "Total replaces: 6"));
  EXPECT_TRUE(r.file() == expected);
}

// Replace All keeps the replaced bytes in the window until it moves: bytes
// another process changes meanwhile, in the loaded window and beyond it,
// survive, and every replaced byte is on the disk when the total shows.
TEST(Replace, AllWritesBackOnlyTheReplacedBytes) {
  std::string bytes(150000, 'x');
  std::string expected = bytes;
  for (std::size_t at : {100u, 5000u, 5002u, 90000u}) {
    bytes.replace(at, 2, "ab");
    expected.replace(at, 2, "XY");
  }
  ReplaceRun r(bytes);
  r.keys("CTRLF3 'ab' ENTER 'XY' ENTER");  // 0: the first hit asked, its window loaded
  r.fake.call([&r] {
    std::fstream f(r.path, std::ios::in | std::ios::out | std::ios::binary);
    for (std::streamoff at : {200, 5004, 100000}) {
      f.seekp(at);
      f.write("ZZ", 2);
    }
  });
  r.keys("A");  // 1: the total
  r.keys("SPACE");
  r.finish();
  for (std::size_t at : {200u, 5004u, 100000u}) expected.replace(at, 2, "ZZ");
  EXPECT_TRUE(r.showed(1, "Total replaces: 4"));
  EXPECT_TRUE(r.file() == expected);
}

// Only the typed bytes are written: the rest of the hit keeps its bytes.
TEST(Replace, ShorterReplacementOverwritesOnlyItsOwnBytes) {
  ReplaceRun r("abc-abc");
  r.keys("CTRLF3 'abc' ENTER 'XYZ' ENTER A");  // leaves "XYZ" in the buffer
  r.keys("SPACE CTRLHOME CTRLF3 'yz' ENTER 'Q' ENTER A");
  r.keys("SPACE");
  r.finish();
  EXPECT_EQ(r.file(), "XQZ-XQZ");
}

// A longer replacement is cut to the pattern's length: the bytes after the
// hit stay, and the file keeps its length.
TEST(Replace, LongerReplacementWritesOnlyThePatternsLength) {
  ReplaceRun r("ab-ab-");
  r.keys("CTRLF3 'ab' ENTER 'WXYZ' ENTER A");
  r.keys("SPACE");
  r.finish();
  EXPECT_EQ(r.file(), "WX-WX-");
}

// A single replace (answered Y) writes the typed bytes only, however long
// the replacement is against the pattern; the hit answered N keeps its own.
TEST(Replace, ASingleReplaceWritesOnlyThePatternsPlaceWhateverItsLength) {
  struct Case {
    const char* bytes;
    const char* pattern;
    const char* replacement;
    const char* written;
  } cases[] = {
      {"abc-abc", "abc", "Q", "Qbc-abc"},    // shorter: the rest of the hit stays
      {"ab-ab-", "ab", "WXYZ", "WX-ab-"},    // longer: cut to the pattern's length
      {"xyz-xyz", "xyz", "123", "123-xyz"},  // the same length
  };
  for (const Case& c : cases) {
    ReplaceRun r(c.bytes);
    r.keys(std::string("CTRLF3 '") + c.pattern + "' ENTER '" + c.replacement + "' ENTER");
    r.keys("Y");  // the second hit asked
    r.keys("N");  // the total
    r.keys("SPACE");
    r.finish();
    EXPECT_EQ(r.file(), c.written) << c.replacement;
    EXPECT_TRUE(r.showed(2, "Total replaces: 1")) << r.screens[2];
  }
}

TEST(Replace, BackwardStartsOneScreenBeyondTheCursor) {
  std::string bytes(6000, '.');
  bytes.replace(10, 2, "ab");
  bytes.replace(5000, 2, "ab");
  ReplaceRun r(bytes);
  r.keys("CTRLF3 F2 'ab' ENTER 'XY' ENTER A");
  r.keys("SPACE");
  r.finish();
  std::string got = r.file();
  EXPECT_EQ(got.substr(10, 2), "XY");
  EXPECT_EQ(got.substr(5000, 2), "ab");
}

TEST(Replace, QuestionBoxKeepsClearOfTheHitRow) {
  const int centre = 12;
  for (int hit = 0; hit < 25; ++hit) {
    int offset = replaceBoxOffset(centre, hit);
    int top = centre - 2 + offset, bottom = centre + 3 + offset;  // frame to shadow
    SCOPED_TRACE(hit);
    EXPECT_TRUE(hit < top || hit > bottom);
    if (hit < centre - 2 || hit > centre + 3) EXPECT_EQ(offset, 0);
    else EXPECT_LE(std::abs(offset), 6);
  }
}

// Another process cuts the file while the question is open: Y must not
// write the replacement far past the new end, growing the file with zeros.
TEST(Replace, AHitTheFileNoLongerHoldsIsRefused) {
  for (const char* answer : {"Y", "A"}) {
    SCOPED_TRACE(answer);
    std::string bytes(150000, '.');
    bytes.replace(120000, 2, "ab");
    bytes.replace(130000, 2, "ab");
    ReplaceRun r(bytes);
    r.keys("CTRLF3 'ab' ENTER 'XY' ENTER");  // 0: the hit at 120000 asked
    r.fake.call([&] { ASSERT_EQ(::truncate(r.path.c_str(), 1000), 0); });
    r.keys(answer);   // 1: refused
    r.keys("SPACE");  // 2: the total
    r.keys("SPACE");
    r.finish();
    ASSERT_EQ(r.file().size(), 1000u);
    EXPECT_EQ(r.file(), std::string(1000, '.'));
    EXPECT_TRUE(r.showed(1, "Found end of file"));
    EXPECT_TRUE(r.showed(2, "Total replaces: 0"));
  }
}

}  // namespace
}  // namespace bwx
