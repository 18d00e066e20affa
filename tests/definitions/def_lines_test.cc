/*
 * Checks the steps that turn a raw definition line into its parts, and the lookups that use them.
 * A raw line is first prepared in a LineBuffer, which trims it, drops its comment and notes
 * whether a word was cut; the result is then sorted by kind or parsed into label, type, count and
 * text. Count words and split specifications have checks of their own. Structure titles are looked
 * up in the compiled list, labels in the text itself.
 */
#include "definitions/def_lines.h"

#include <gtest/gtest.h>

#include "def_fixture.h"
#include "definitions/compiled_defs.h"

namespace bwx {
namespace {

TEST(PrepareLine, CommentsBlanksAndColonLines) {
  struct Case {
    std::string raw, prepared;
  };
  // Blanks and control characters go from both ends, while tabs between words and bytes above 0x7F
  // stay. A line whose first character after the blanks is a colon becomes empty, so a label needs
  // at least one character before its colon.
  const Case cases[] = {
      {"  U8 1 Caption  ", "U8 1 Caption"},
      {"\tU8\t1\t", "U8\t1"},
      {"U8 1 Caption ; a comment", "U8 1 Caption"},
      {"U8 1;x", "U8 1"},
      {"; only a comment", ""},
      {"   ", ""},
      {": counts as empty", ""},
      {"  :x: U8 1", ""},
      {"x: U8 1", "x: U8 1"},
      {"U8 1 \x0b\x0c\r", "U8 1"},
      {"/Title ; remark", "/Title"},
      {"C 1 caf\xe9 \xff", "C 1 caf\xe9 \xff"},
  };
  for (const auto& c : cases) {
    LineBuffer buf;
    EXPECT_EQ(prepareText(c.raw, buf), c.prepared) << c.raw;
    EXPECT_FALSE(buf.cutInWord) << c.raw;
  }
}

TEST(PrepareLine, LongLinesAreCutAt511AndTheCutWordIsFlagged) {
  LineBuffer buf;
  std::string pad(505, ' ');
  // The count 12345 runs over the cut: 505 + "U8 " = 508, so "123" is kept.
  std::string_view s = prepareText(pad + "U8 12345", buf);
  EXPECT_EQ(s, "U8 123");
  EXPECT_TRUE(buf.cutInWord);
  // Passing buf hands on the note about the cut, and the parser sets the flag of the word that
  // stood at the end: the count here, the caption in the next case.
  FieldLine f = parseFieldLine(s, buf);
  EXPECT_EQ(f.count, "123");
  EXPECT_TRUE(f.countCut);

  // A cut between two words, or inside a comment, changes nothing written.
  s = prepareText(pad.substr(1) + "U8 12 Caption", buf);
  EXPECT_EQ(s, "U8 12 C");
  EXPECT_TRUE(buf.cutInWord);
  EXPECT_TRUE(parseFieldLine(s, buf).textCut);
  EXPECT_FALSE(parseFieldLine(s, buf).countCut);
  // The cut falls after the semicolon, in a part that is dropped anyway, so no word is flagged.
  s = prepareText(pad + "U8 1; long comment", buf);
  EXPECT_EQ(s, "U8 1");
  EXPECT_FALSE(buf.cutInWord);
  // 508 blanks and "U8 " make 511. The cut falls just before the "1", so the count is lost as a
  // whole and no word counts as cut.
  s = prepareText(std::string(508, ' ') + "U8 1", buf);
  EXPECT_EQ(s, "U8");
  EXPECT_FALSE(buf.cutInWord);

  std::string huge(100000, 'x');
  s = prepareText(huge, buf);
  EXPECT_EQ(s.size(), kPreparedMax);
}

TEST(ParseFieldLine, WordsOfAFieldLine) {
  struct Case {
    std::string line, label, type, count, text;
  };
  // The label is the first word without its last colon, so "a::" gives "a:". Directives such as *
  // and + take the place of the type. Blanks between the words are skipped, but those inside the
  // caption stay as written.
  const Case cases[] = {
      {"sig:  D 1 Signature", "sig", "D", "1", "Signature"},
      {"U8 16 Bytes in   a row", "", "U8", "16", "Bytes in   a row"},
      {"count:", "count", "", "", ""},
      {"U8", "", "U8", "", ""},
      {"* n Entry", "", "*", "n", "Entry"},
      {"+\t2", "", "+", "2", ""},
      {"a::\tW 0x10  x", "a:", "W", "0x10", "x"},
      {"T8 35 Version", "", "T8", "35", "Version"},
  };
  for (const auto& c : cases) {
    FieldLine f = parseFieldLine(c.line);
    EXPECT_EQ(f.label, c.label) << c.line;
    EXPECT_EQ(f.type, c.type) << c.line;
    EXPECT_EQ(f.count, c.count) << c.line;
    EXPECT_EQ(f.text, c.text) << c.line;
  }
}

TEST(ParseFieldLine, WordsOverTheirLimitsAreCutAndFlagged) {
  std::string label(70, 'l'), type(40, 'T'), count(300, '1');
  FieldLine f = parseFieldLine(label + ": " + type + " " + count + " text");
  EXPECT_EQ(f.label.size(), kLabelMax);
  EXPECT_EQ(f.type.size(), kTypeMax);
  EXPECT_EQ(f.count.size(), kCountMax);
  EXPECT_TRUE(f.labelCut && f.typeCut && f.countCut);
  EXPECT_FALSE(f.textCut);
  // A label of 62 characters and a count of 255 still fit, so neither is flagged.
  f = parseFieldLine(std::string(62, 'l') + ": U8 " + std::string(255, '7'));
  EXPECT_FALSE(f.labelCut || f.typeCut || f.countCut);
}

TEST(LineKinds, ByTheFirstCharacter) {
  EXPECT_EQ(lineKind(""), LineKind::Empty);
  EXPECT_EQ(lineKind("R --- end ---"), LineKind::Remark);
  EXPECT_EQ(lineKind("rest"), LineKind::Remark);
  EXPECT_EQ(lineKind("Rtext"), LineKind::Remark);
  // A label that starts with R, followed by a type or a directive, makes a
  // field line; any other word after it leaves the line a remark.
  EXPECT_EQ(lineKind("Reserved: U8 1"), LineKind::Field);
  EXPECT_EQ(lineKind("rev: u16be 1 revision"), LineKind::Field);
  EXPECT_EQ(lineKind("R: U8 1"), LineKind::Field);
  EXPECT_EQ(lineKind("rows: * n Row"), LineKind::Field);
  // "see" and, in the next case, "R" are neither a type nor a directive, so the label does not
  // rescue the line. The colon must also touch the label and have a blank after it, as the last
  // two remark cases show.
  EXPECT_EQ(lineKind("Remark: see below"), LineKind::Remark);
  EXPECT_EQ(lineKind("Rx: R text"), LineKind::Remark);
  EXPECT_EQ(lineKind("rev:"), LineKind::Remark);
  EXPECT_EQ(lineKind("R: "), LineKind::Remark);
  EXPECT_EQ(lineKind("R :U8 1"), LineKind::Remark);
  EXPECT_EQ(lineKind("rev:U8 1"), LineKind::Remark);
  EXPECT_EQ(lineKind("/Header"), LineKind::Title);
  EXPECT_EQ(lineKind("x: U8 1"), LineKind::Field);
}

TEST(Counts, NumbersInThreeRadixes) {
  struct Case {
    const char* word;
    std::optional<std::uint32_t> value;
  };
  // A leading 0x means hexadecimal and any other leading 0 octal, so "010" is 8 and "08" is no
  // number. The whole word must be digits of its radix and fit 32 bits. An empty result differs
  // from the value 0, and a word such as "n" gives the empty one.
  const Case cases[] = {
      {"0", 0u},
      {"31", 31u},
      {"0x1F", 31u},
      {"0X1f", 31u},
      {"010", 8u},
      {"4294967295", 0xFFFFFFFFu},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"1e3", {}},
      {"12a", {}},
      {"08", {}},
      {"0x", {}},
      {"0x1G", {}},
      {"4294967296", {}},
      {"99999999999999999999999", {}},
      {"n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCountNumber(c.word), c.value) << c.word;
}

TEST(SplitSpec, ChecksWidthsAgainstTheTypeSize) {
  struct Case {
    const char* spec;
    int size;
    bool valid;
    int parts;
  };
  // Each character is the width of one part in bits, going on after 9 with A for 10, so G is 16
  // and W is 32. The widths of an accepted specification fill the type exactly: 5 + 2 + 9 = 16
  // bits for size 2, while 3 + 6 = 9 is too much for size 1. A leading 0 stands for one part per
  // bit, whatever follows it; a 0 further on is refused.
  const Case cases[] = {
      {"0", 1, true, 8},  {"0abc", 1, true, 8},     {"0", 4, true, 32},  {"44", 1, true, 2},
      {"35", 1, true, 2}, {"36", 1, false, 0},      {"80", 1, false, 0}, {"8", 1, true, 1},
      {"9", 1, false, 0}, {"529", 2, true, 3},      {"G", 2, true, 1},   {"H", 2, false, 0},
      {"W", 4, true, 1},  {"w", 4, true, 1},        {"WA", 4, false, 0}, {"1-1", 1, false, 0},
      {"", 1, false, 0},  {"11111111", 1, true, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkSplitSpec(c.spec, c.size), c.valid) << c.spec << " size " << c.size;
    // Rejected specifications have 0 in the table only to fill the column; their parts are not
    // counted.
    if (c.valid) {
      EXPECT_EQ(splitPartCount(c.spec, c.size), c.parts) << c.spec;
    }
  }
}

TEST(Titles, NormalisedAndComparedIgnoringCase) {
  EXPECT_EQ(normaliseTitle("My  Struct"), "My Struct");
  EXPECT_EQ(normaliseTitle("a\tb"), "a b");
  EXPECT_EQ(normaliseTitle(" Header"), " Header");
  // The run of tabs alone would shrink to one space before the "x". The "x" is missing because the
  // title is cut before its blanks are merged.
  EXPECT_EQ(normaliseTitle(std::string(600, '\t') + "x"), " ");
  EXPECT_TRUE(sameIgnoringCase("my struct", "MY STRUCT"));
  EXPECT_TRUE(sameIgnoringCase("\xa0", "\x80"));  // cp866 lower and upper case
  EXPECT_FALSE(sameIgnoringCase("Header", " Header"));

  CompiledDefs defs;
  defs.structList.push_back({2, 1, 0, "My Struct"});
  defs.structList.push_back({4, 1, 0, "Other"});
  defs.structList.push_back({6, 1, 0, "my struct"});
  EXPECT_EQ(findStructByTitle(defs, "MY   STRUCT"), &defs.structList[2]);  // newest first
  EXPECT_EQ(findStructByTitle(defs, "other"), &defs.structList[1]);
  EXPECT_EQ(findStructByTitle(defs, "Others"), nullptr);

  // An embedding line finds a blank-led title; an exact title comes first.
  defs.structList.push_back({8, 1, 0, " Header"});
  // The plain lookup takes the leading blank as part of the title; only the lookup for embedding
  // lines may pass over it.
  EXPECT_EQ(findStructByTitle(defs, "Header"), nullptr);
  EXPECT_EQ(findEmbeddedStruct(defs, "header"), &defs.structList[3]);
  EXPECT_EQ(findEmbeddedStruct(defs, "my  struct"), &defs.structList[2]);
  defs.structList.push_back({10, 1, 0, "Header"});
  EXPECT_EQ(findEmbeddedStruct(defs, "Header"), &defs.structList[4]);
  defs.structList.push_back({12, 1, 0, " Header"});  // newer, but not the exact title
  EXPECT_EQ(findEmbeddedStruct(defs, "Header"), &defs.structList[4]);
  // Only a blank may be passed over at the start of a title, not just any character.
  EXPECT_EQ(findEmbeddedStruct(defs, "eader"), nullptr);
}

TEST(Labels, FoundOnEarlierLinesOfTheSameBody) {
  DefText dt;
  test::setText(dt, test::crlf({"BWX 3.10", "/A", "n: U8 1", "Rest: remark", "U8 1",
                                "long" + std::string(70, 'g') + ": U8 1", "/B", "m: U8 1",
                                "\t Tab: U8 1", "semi;colon: U8 1", ":colon: U8 1"}));
  // The first number is the line index where the body starts: 2 for A, 7 for B. The search runs
  // from there up to, but not including, the line given as the last argument.
  StructDef a{2, 5, 0, "A"};
  EXPECT_EQ(findLabelLine(dt, "N", a, 5), 2);
  EXPECT_EQ(findLabelLine(dt, "n", a, 2), -1);    // not before its own line
  EXPECT_EQ(findLabelLine(dt, "rest", a, 5), 3);  // remark lines label too
  EXPECT_EQ(findLabelLine(dt, "m", a, 6), -1);    // another structure's label
  std::string cutLabel = "long" + std::string(58, 'g');
  EXPECT_EQ(findLabelLine(dt, cutLabel, a, 7), -1);  // a cut label labels nothing
  EXPECT_EQ(findLabelLine(dt, "", a, 7), -1);
  StructDef b{7, 4, 0, "B"};
  EXPECT_EQ(findLabelLine(dt, "tab", b, 11), 8);
  EXPECT_EQ(findLabelLine(dt, "semi", b, 11), -1);   // the comment hides the colon
  EXPECT_EQ(findLabelLine(dt, "colon", b, 11), -1);  // a ":" line is empty
}

}  // namespace
}  // namespace bwx
