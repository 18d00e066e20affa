// The search keys of the dump views, run through the whole program on the
// fake screen: the dialog, the hit, search-next and the failure messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "search/search_commands.h"
#include "search_run.h"

namespace bwx {
namespace {

using test::SearchRun;

TEST(SearchKeys, TextSearchIgnoresCaseAndSearchNextChainsToTheEnd) {
  SearchRun r("xxABCxxaBcxxabc...");
  r.keys("F7 'abc' ENTER");  // 0: first hit, highlighted once
  r.keys("RIGHT");           // 1: the highlight is gone
  r.keys("CTRLF7");          // 2: from the last hit, not from the cursor
  r.keys("SHIFTF7");         // 3
  r.keys("CTRLENTER");       // 4: no more: the message waits
  r.keys("SPACE");           // 5: the cursor is back
  EXPECT_EQ(r.finish(), 0);
  ASSERT_EQ(r.cursors.size(), 6u);
  EXPECT_EQ(r.cursors[0], 2u);
  EXPECT_EQ(r.marks[0], 3u);
  EXPECT_EQ(r.marks[1], 1u);
  EXPECT_EQ(r.cursors[2], 7u);
  EXPECT_EQ(r.cursors[3], 12u);
  EXPECT_TRUE(r.showed(4, "Target not found"));
  EXPECT_EQ(r.cursors[5], 12u);
  EXPECT_FALSE(r.showed(5, "Target not found"));
}

TEST(SearchKeys, HexPatternIsExactAndBackwardFindsTheLastOneFirst) {
  SearchRun r("ABC abc ABC abc ABC");
  r.keys("F7 TAB 6 1 6 2 6 3 ENTER");  // 0: hex 61 62 63 is "abc" only
  r.keys("CTRLF7");                    // 1
  r.keys("CTRLEND F7 F2 ENTER");       // 2: the same pattern kept, now backward
  r.keys("CTRLF7");                    // 3
  r.keys("CTRLF7");                    // 4: nothing before: message
  r.keys("SPACE");
  EXPECT_EQ(r.finish(), 0);
  EXPECT_EQ(r.cursors[0], 4u);
  EXPECT_EQ(r.cursors[1], 12u);
  EXPECT_EQ(r.cursors[2], 12u);
  EXPECT_EQ(r.cursors[3], 4u);
  EXPECT_TRUE(r.showed(4, "Target not found"));
}

TEST(SearchKeys, BytesCutOffTheFileSinceItWasLoadedAreNotFound) {
  SearchRun r(std::string(100, '.') + "ab");
  r.fake.call([&] { std::filesystem::resize_file(r.path, 10); });
  r.keys("F7 'ab' ENTER");  // 0: the hit at 100 is gone from the file
  r.keys("SPACE");
  EXPECT_EQ(r.finish(), 0);
  EXPECT_EQ(r.cursors[0], 0u);
  EXPECT_TRUE(r.showed(0, "Target not found"));
}

TEST(SearchKeys, BackwardSearchNextAfterAHitAtOffsetZeroFindsNothing) {
  SearchRun r("abcabc");
  r.keys("CTRLEND F7 F2 'abc' ENTER");  // 0: from the last byte: the hit at 3
  r.keys("CTRLF7");                     // 1: offset 0
  r.keys("CTRLF7");                     // 2: nothing before offset 0
  r.keys("SPACE");
  EXPECT_EQ(r.finish(), 0);
  EXPECT_EQ(r.cursors[0], 3u);
  EXPECT_EQ(r.cursors[1], 0u);
  EXPECT_TRUE(r.showed(2, "Target not found"));
}

TEST(SearchKeys, EmptyPatternOpensTheDialogAndEnterOnNothingSaysNothing) {
  SearchRun r("some bytes");
  r.keys("CTRLF7");  // 0: the dialog is open
  r.keys("ENTER");   // 1: closed without a search or a message
  EXPECT_EQ(r.finish(), 0);
  EXPECT_TRUE(r.showed(0, "[F2:Forward /F4:Full ]"));
  EXPECT_FALSE(r.showed(1, "[F2:"));
  EXPECT_FALSE(r.showed(1, "Target not found"));
  EXPECT_EQ(r.fake.bells(), 0);
}

TEST(SearchKeys, BlockAreaWithoutABlock) {
  SearchRun r("abc abc");
  r.keys("F7 F4 'abc' ENTER");  // 0
  r.keys("SPACE F7 F4 ENTER");  // 1: found in the whole file
  r.keys("F7 F4 ENTER");        // 2: block area again
  r.keys("SPACE CTRLF7");       // 3: search-next
  r.keys("SPACE");
  EXPECT_EQ(r.finish(), 0);
  EXPECT_TRUE(r.showed(0, "Block not marked"));
  EXPECT_EQ(r.cursors[1], 0u);
  EXPECT_TRUE(r.showed(2, "Block not marked"));
  EXPECT_TRUE(r.showed(3, "Search out block"));
}

// Block 3..11 of "abcxxabcxxabc": the hits at 0 and 10 lie outside it (the
// one at 10 runs past its last byte); a cursor outside starts at its ends.
TEST(SearchKeys, BlockAreaKeepsMatchesInsideTheBlock) {
  SearchRun r("abcxxabcxxabc");
  r.fake.keys("RIGHT RIGHT RIGHT * RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT * CTRLHOME");
  r.keys("F7 F4 'abc' ENTER");           // 0: forward from the block's first byte
  r.keys("CTRLF7");                      // 1: the next one runs past the block
  r.keys("SPACE CTRLHOME F7 F2 ENTER");  // 2: backward from the block's last byte
  EXPECT_EQ(r.finish(), 0);
  EXPECT_EQ(r.cursors[0], 5u);
  EXPECT_TRUE(r.showed(1, "Target not found"));
  EXPECT_EQ(r.cursors[1], 5u);
  EXPECT_EQ(r.cursors[2], 5u);
}

// A hit whose last byte is the block's last byte lies inside it, searched
// for forward and backward.
TEST(SearchKeys, AHitEndingOnTheBlocksLastByteIsFound) {
  SearchRun r("xxabcxx");
  r.fake.keys("RIGHT RIGHT * RIGHT RIGHT * CTRLHOME");  // the block 2..4
  r.keys("F7 F4 'abc' ENTER");                          // 0: forward
  r.keys("CTRLEND F7 F2 ENTER");                        // 1: backward from the end
  EXPECT_EQ(r.finish(), 0);
  EXPECT_EQ(r.cursors[0], 2u);
  EXPECT_FALSE(r.showed(0, "Target not found"));
  EXPECT_EQ(r.cursors[1], 2u);
  EXPECT_FALSE(r.showed(1, "Target not found"));
}

// The arrow after a label names the field that takes the keys; in the hex
// field a key that is no hex digit beeps and is not taken.
TEST(SearchKeys, TheBoxNamesItsFieldAndRefusesNonHexInTheHexFieldAloud) {
  SearchRun r("..AB..");
  r.keys("F7");   // 0: the text field
  r.keys("TAB");  // 1: the hex field
  r.fake.keys("'z'");
  r.fake.call([&] { r.fake.advance(10); });  // the beep sounds at most every ten seconds
  r.keys("'q' '4' '1'");                     // 2: "z" and "q" refused, 0x41 taken
  int bells = -1;
  r.fake.call([&] { bells = r.fake.bells(); });
  r.keys("ENTER");  // 3: found
  EXPECT_EQ(r.finish(), 0);
  const auto markedLine = [&](std::size_t i, const char* label) {
    std::istringstream lines(r.screens[i]);
    for (std::string line; std::getline(lines, line);)
      if (line.find(label) != std::string::npos)
        return line.find(std::string(label) + "\x10") != std::string::npos;
    return false;
  };
  EXPECT_TRUE(markedLine(0, "ASCII:"));
  EXPECT_FALSE(markedLine(0, "Hex:"));
  EXPECT_TRUE(markedLine(1, "Hex:"));
  EXPECT_FALSE(markedLine(1, "ASCII:"));
  EXPECT_EQ(bells, 2);
  EXPECT_EQ(r.cursors[3], 2u);
}

// F1 in the search and replace boxes shows the help of the view they were
// opened in (slot 1 of their key bar names it); the box then goes on with
// its pattern as it was.
TEST(SearchKeys, F1InTheSearchAndReplaceBoxesShowsTheViewsHelp) {
  SearchRun r("..AB..AB");
  std::filesystem::copy_file(BWX_SOURCE_DIR "/data/bwx.HLP", r.dir.file("bwx.HLP"));
  r.keys("F7 'A'");  // 0: the box, its key bar
  r.keys("F1");      // 1: the help over it
  r.keys("ESCAPE");  // 2: back in the box
  r.keys("'B' ENTER");
  r.keys("CTRLF3 F1");  // 4: the help over the replace box
  r.keys("ESCAPE ENTER 'xy' ENTER A");
  r.keys("SPACE");
  EXPECT_EQ(r.finish(), 0);
  const auto lastRow = [&](std::size_t i) { return r.screens[i].substr(r.screens[i].rfind('\n')); };
  EXPECT_NE(lastRow(0).find("1Help"), std::string::npos) << lastRow(0);
  EXPECT_TRUE(r.showed(1, "[Ascii dump]")) << r.screens[1];
  EXPECT_TRUE(r.showed(1, "The viewed file as characters"));
  EXPECT_FALSE(r.showed(2, "[Ascii dump]"));
  EXPECT_TRUE(r.showed(2, "ASCII:"));
  EXPECT_EQ(r.cursors[3], 2u);  // "AB" found: the help took no key of the pattern
  EXPECT_TRUE(r.showed(4, "[Ascii dump]")) << r.screens[4];
  EXPECT_EQ(r.file(), "..xy..xy");
}

// Esc typed while the search runs is seen at the next window load.
TEST(SearchKeys, EscapeDuringASearchAbortsAndRestoresThePlace) {
  SearchRun r(std::string(300000, '.'));
  r.fake.keys("PGDOWN");
  r.note();  // 0
  r.fake.keys("F7 'zz' ENTER");
  r.fake.typeAhead("ESCAPE");
  r.note();         // 1: the message waits
  r.keys("SPACE");  // 2
  EXPECT_EQ(r.finish(), 0);
  EXPECT_TRUE(r.showed(1, "Abort by user"));
  EXPECT_EQ(r.cursors[2], r.cursors[0]);
  EXPECT_EQ(r.program.viewedFile().file.windowStart(), 0u);
}

// Bytes at offsets of a sparse file, read and written in place: files of
// more than 4 GiB are made without the disk space.
void plant(const std::string& path, FileOffset at, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(at));
  f << bytes;
}
std::string bytesAt(const std::string& path, FileOffset at, std::size_t n) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(static_cast<std::streamoff>(at));
  std::string s(n, '\0');
  f.read(s.data(), static_cast<std::streamsize>(n));
  return s;
}

// Hits on both sides of the 4 GiB line and one straddling it, in a sparse
// file: search forward and backward finds each, and Replace All writes
// exactly those bytes.
TEST(SearchKeys, FindsAndReplacesAcrossFourGiB) {
  constexpr FileOffset k4G = 1ull << 32;
  const FileOffset hits[] = {k4G - 4096, k4G - 2, k4G + 500};
  SearchRun r("start");
  std::filesystem::resize_file(r.path, k4G + 65536);
  for (FileOffset at : hits) plant(r.path, at, "abc");
  r.fake.keys("F5 'ffff0000' ENTER");
  r.keys("F7 'abc' ENTER");       // 0
  r.keys("CTRLF7");               // 1: straddling the line
  r.keys("CTRLF7");               // 2
  r.keys("CTRLEND F7 F2 ENTER");  // 3: backward from the end
  r.keys("CTRLF7");               // 4
  EXPECT_EQ(r.finish(), 0);
  ASSERT_EQ(r.cursors.size(), 5u);
  EXPECT_EQ(r.cursors[0], hits[0]);
  EXPECT_EQ(r.cursors[1], hits[1]);
  EXPECT_EQ(r.cursors[2], hits[2]);
  EXPECT_EQ(r.cursors[3], hits[2]);
  EXPECT_EQ(r.cursors[4], hits[1]);

  SearchRun replace("start");
  std::filesystem::resize_file(replace.path, k4G + 65536);
  for (FileOffset at : hits) plant(replace.path, at, "abc");
  replace.fake.keys("F5 'ffff0000' ENTER");
  replace.keys("CTRLF3 'abc' ENTER 'XYZ' ENTER A");  // 0: the total
  replace.keys("SPACE");
  EXPECT_EQ(replace.finish(), 0);
  EXPECT_TRUE(replace.showed(0, "Total replaces: 3")) << replace.screens[0];
  for (FileOffset at : hits)
    EXPECT_EQ(bytesAt(replace.path, at - 1, 5), std::string("\0XYZ\0", 5)) << at;
  EXPECT_EQ(bytesAt(replace.path, 0, 5), "start");
  EXPECT_EQ(std::filesystem::file_size(replace.path), k4G + 65536);
}

}  // namespace
}  // namespace bwx
