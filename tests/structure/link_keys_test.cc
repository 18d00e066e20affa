// The structure view's keys of the language: F7 follows the link at the
// cursor (the dump moves there and the linked structure is laid out), F8
// goes back through every step, and F9 writes the checksum a field should
// hold, taken back by the undo key like every edit.

#include <gtest/gtest.h>

#include "structure_view_fixture.h"

namespace bwx {
namespace {

using test::bytesOf;
using test::StructureFixture;

// A chain of 40 records, each linking to the next 2 bytes on.
std::vector<std::uint8_t> chain() {
  std::vector<std::uint8_t> b;
  for (int i = 0; i < 40; ++i) b.push_back(static_cast<std::uint8_t>(2 * i + 2)), b.push_back(0);
  return b;
}

TEST(LinkKeys, FollowAndBackThroughFortySteps) {
  StructureFixture f({"/Node", "next: U8 1 next", "LINK next Node"}, chain());
  ASSERT_TRUE(f.layOut());
  f.run("DOWN F7");  // the dump moves to the linked record, laid out there
  EXPECT_EQ(f.program.structure().base, 2u);
  EXPECT_EQ(f.program.viewedFile().cursor, 2u);
  EXPECT_EQ(f.view().currentRow, 0);
  std::string keys;
  for (int i = 1; i < 40; ++i) keys += " DOWN F7";
  f.run(keys);
  // The last record's link points past the end: 39 steps were taken.
  EXPECT_EQ(f.program.structure().base, 78u);
  EXPECT_EQ(f.view().linkHistory.size(), 39u);
  keys.clear();
  for (int i = 0; i < 39; ++i) keys += " F8";
  f.run(keys);
  EXPECT_EQ(f.program.structure().base, 0u);
  EXPECT_EQ(f.view().linkHistory.size(), 0u);
  EXPECT_EQ(f.view().currentRow, 1);  // back on the link row it left from
  f.run("F8");                        // nothing more to go back to: a beep, and the place stays
  EXPECT_EQ(f.program.structure().base, 0u);
}

TEST(LinkKeys, F7OnARowThatIsNoLinkDoesNothing) {
  StructureFixture f({"/Node", "next: U8 1 next", "LINK next Node"}, chain());
  ASSERT_TRUE(f.layOut());
  f.run("F7");  // the cursor is on the field, not the link
  EXPECT_EQ(f.program.structure().base, 0u);
  EXPECT_TRUE(f.view().linkHistory.empty());
}

TEST(LinkKeys, F9WritesTheChecksumAndUndoTakesItBack) {
  // The bytes of the checksum tests' IPv4 header, its sum wrong.
  const auto header = bytesOf({0x45, 0x00, 0x00, 0x73, 0x00, 0x00, 0x40, 0x00, 0x40, 0x11,
                               0x12, 0x34, 0xc0, 0xa8, 0x00, 0x01, 0xc0, 0xa8, 0x00, 0xc7});
  StructureFixture f({"/Ip", "v: B 1", "B 9", "sum: WBE 1", "last: B 8", "SUM16 v..last sum"},
                     header);
  f.program.viewedFile().file.setJournal(&f.program.undo());
  ASSERT_TRUE(f.layOut());
  f.look([&] { EXPECT_NE(f.paneLine(2).find("should be B861"), std::string::npos); });
  f.run("DOWN DOWN F9");
  auto written = header;
  written[10] = 0xb8, written[11] = 0x61;
  EXPECT_EQ(f.file.read(), written);
  EXPECT_NE(f.paneLine(2).find("ok"), std::string::npos) << f.paneLine(2);
  f.run("0x001A");
  EXPECT_EQ(f.file.read(), header);
  ASSERT_FALSE(f.notices.notes.empty());
  EXPECT_EQ(f.notices.notes.back(), "Undone: Checksum, 1 change");
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

// A field whose values have names takes a name as well as a number: the
// name's value is written in the field's type and byte order.
TEST(NamedValueEdit, ANameTypedIsItsValue) {
  struct Case {
    const char* keys;
    std::vector<std::uint8_t> after;
  } const cases[] = {
      {"ENTER 'dynamic' ENTER", {0, 2}},  // a name, its case ignored
      {"ENTER 'LOAD' ENTER", {0, 1}},
      {"ENTER 7 ENTER", {0, 7}},               // a number as before
      {"ENTER 'nosuch' ENTER ENTER", {0, 9}},  // no such name: "Invalid value", nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::StructureFixture f({"/S", "t: U16BE 1 p_type", "= 1 LOAD", "= 2 DYNAMIC"},
                             test::bytesOf({0, 9}));
    ASSERT_TRUE(f.layOut());
    f.run(c.keys);
    EXPECT_EQ(f.file.read(), c.after);
  }
}

// A record reached by F7 reads the labels of the record whose link row led
// there; an edit laid out again, F8 and F7 once more keep reading them.
TEST(LinkKeys, AFollowedRecordReadsTheLabelsOfTheRecordThatLinked) {
  StructureFixture f({"/Head", "n: U8 1 count", "LINK 2 _Body", "/_Body", "B n data"},
                     bytesOf({3, 0, 7, 8, 9, 10}));
  ASSERT_TRUE(f.layOut());
  f.run("DOWN F7");
  EXPECT_EQ(f.program.structure().base, 2u);
  ASSERT_EQ(f.program.structure().layoutError, 0);
  EXPECT_EQ(f.row(0).count, 3u);  // n of the header
  f.run("ENTER 5 F9");            // an edit in the linked record: laid out again, n still read
  EXPECT_EQ(f.program.structure().layoutError, 0);
  EXPECT_EQ(f.row(0).count, 3u);
  f.run("F8");
  EXPECT_EQ(f.program.structure().base, 0u);
  EXPECT_TRUE(f.program.structure().outer.empty());
  f.run("DOWN F7");
  EXPECT_EQ(f.row(0).count, 3u);
}

}  // namespace
}  // namespace bwx
