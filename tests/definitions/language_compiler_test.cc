// The compiler's side of the language's newer words: what each accepts,
// and the fault (with its line and word) for each thing it refuses. Lines
// count from 0, the signature; the structure's title is line 1.

#include <gtest/gtest.h>

#include "def_fixture.h"
#include "definitions/def_compiler.h"

namespace bwx {

// Printed by the compiler test's PrintTo, which this program links too.
void PrintTo(const ErrorEntry& e, std::ostream* os);

namespace {

using E = CompileError;

std::vector<ErrorEntry> compileBody(DefText& dt, const std::vector<std::string>& body) {
  std::vector<std::string> lines = {"BWX 3.10", "/S"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.insert(lines.end(), {"/T", "t: U8 1 t"});
  test::setText(dt, test::crlf(lines));
  static_cast<void>(compileDefinitions(dt));
  return {dt.errors.entries.begin(), dt.errors.entries.begin() + dt.errors.errorCount};
}

// A '?' stands for a hex digit of any value: the mask keeps the other digits.
TEST(LanguageCompiler, MagicDigitsOfAnyValue) {
  DefText dt;
  ASSERT_EQ(compileBody(dt, {"MAGIC 4 CA F? 0? ??", "MAGIC 0 12"}), std::vector<ErrorEntry>{});
  const auto& magic = dt.compiled.structList[0].magic;
  ASSERT_EQ(magic.size(), 2u);
  EXPECT_EQ(magic[0].offset, 4u);
  EXPECT_EQ(magic[0].bytes, std::string("\xCA\xF0\x00\x00", 4));
  EXPECT_EQ(magic[0].mask, std::string("\xFF\xF0\xF0\x00", 4));
  EXPECT_EQ(magic[1].bytes, "\x12");
  EXPECT_TRUE(magic[1].mask.empty());  // exact bytes, as before
}

TEST(LanguageCompiler, AcceptsEveryConstruct) {
  const std::vector<std::string> body = {"MAGIC 0 89 50 4E 47",
                                         "MAGIC 8 'ab'",
                                         "v: U8 1 version",
                                         "= 1 ONE",
                                         "= -2 MINUS",
                                         "= 'A' LETTER",
                                         "& 0x80 HIGH",
                                         "n: U16 1",
                                         "C n*2+(v-1)/3 text",
                                         "C end-rec-8 rest",
                                         "CHOOSE v",
                                         "= 1 T",
                                         "= 'ab' T",
                                         "= * T",
                                         "IF v>=2&&0",
                                         "ELSE",
                                         "IF !v",
                                         "ENDIF",
                                         "ENDIF",
                                         "UNTIL * T",
                                         "UNTIL +n-4 T",
                                         "UNTIL t=3 T",
                                         "LINK n*512,v T",
                                         "AT end-22",
                                         "ALIGN 4",
                                         "ALIGNF 512",
                                         "ORDER v=2",
                                         "c: U32BE 1",
                                         "CRC32 v..n c",
                                         "SUM8 n..n c",
                                         "x: ULEB 1",
                                         "DEC 12 size",
                                         "GUID 1",
                                         "UTF16BE x name",
                                         "F80BE 1 rate"};
  DefText dt;
  // "&&" is no operator: the condition reads "v>=2 & &0", which is no expression.
  std::vector<std::string> clean = body;
  clean[14] = "IF v>=2&1";
  EXPECT_EQ(compileBody(dt, clean), std::vector<ErrorEntry>{});
  EXPECT_EQ(dt.compiled.structList[0].magic.size(), 2u);
  EXPECT_EQ(dt.compiled.structList[0].magic[0].bytes, "\x89PNG");
  EXPECT_EQ(dt.compiled.item(4).names.size(), 4u);  // v's names, the bit name included
  EXPECT_EQ(dt.compiled.item(12).cases.size(), 3u);
  EXPECT_EQ(dt.compiled.item(16).jump, 18);  // IF goes on behind its ELSE
  EXPECT_EQ(dt.compiled.item(17).jump, 21);  // ELSE behind the outer ENDIF
}

TEST(LanguageCompiler, FaultsOfTheNewerWords) {
  struct Case {
    std::vector<std::string> body;
    std::vector<ErrorEntry> errors;
  } const cases[] = {
      {{"= 1 X"}, {{2, E::NothingToName, "="}}},
      {{"U8 1", "= x X"}, {{3, E::InvalidValue, "x"}}},
      {{"n: U8 1", "C n+ x"}, {{3, E::InvalidExpression, "n+"}}},
      {{"n: U8 1", "C n*m x"}, {{3, E::LabelNotFound, "m"}}},
      {{"C 2*(3 x"}, {{2, E::InvalidFollower, "2*(3"}}},
      {{"IF 1"}, {{2, E::UnmatchedCondition}}},
      {{"ENDIF"}, {{2, E::UnmatchedCondition}}},
      {{"IF 1", "ELSE", "ELSE", "ENDIF"}, {{4, E::UnmatchedCondition}}},
      {{"CHOOSE 1", "= 1 Nowhere"}, {{3, E::StructureNotFound, "Nowhere"}}},
      {{"UNTIL nope=1 T"}, {{2, E::LabelNotFound, "nope"}}},
      {{"LINK 4 Nowhere"}, {{2, E::StructureNotFound, "Nowhere"}}},
      {{"ALIGN 0"}, {{2, E::InvalidFollower, "0"}}},
      {{"MAGIC 0 ABC"}, {{2, E::InvalidValue, "ABC"}}},
      {{"MAGIC 0 AB ?"}, {{2, E::InvalidValue, "AB ?"}}},
      {{"MAGIC 0 A*"}, {{2, E::InvalidValue, "A*"}}},
      {{"a: U8 1", "CRC32 a..b a"}, {{3, E::LabelNotFound, "b"}}},
      {{"x: IF 1", "ENDIF"}, {{2, E::LabelNonValid, "x"}}},
      {{"AT"}, {{2, E::MissingFollower}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.back());
    DefText dt;
    EXPECT_EQ(compileBody(dt, c.body), c.errors);
  }
}

// The words that were labels or faults before keep their meaning: a count
// that is a label stays that label, even where it reads as an expression.
TEST(LanguageCompiler, ALabelThatLooksLikeAnExpressionStaysALabel) {
  DefText dt;
  EXPECT_EQ(compileBody(dt, {"a-b: U8 1", "C a-b text"}), std::vector<ErrorEntry>{});
  EXPECT_EQ(dt.compiled.item(3).countKind, CountKind::Label);
  EXPECT_EQ(compileBody(dt, {"U8 12a"}), (std::vector<ErrorEntry>{{2, E::InvalidFollower, "12a"}}));
  EXPECT_EQ(compileBody(dt, {"U8 nolabel"}),
            (std::vector<ErrorEntry>{{2, E::LabelNotFound, "nolabel"}}));
}

// A name that is no label of its structure compiles when a structure that
// lays this one out (through any chain of embeds, choices, runs and links)
// has that label; else it is the fault it was.
TEST(LanguageCompiler, NamesOfEnclosingRecords) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<ErrorEntry> errors;
  } const cases[] = {
      {{"/A", "len: U8 1", "* 1 B", "/B", "C len x"}, {}},
      {{"/A", "len: U8 1", "CHOOSE len", "= 1 B", "/B", "IF len>2", "ENDIF"}, {}},
      {{"/A", "len: U8 1", "UNTIL * M", "/M", "* 1 B", "/B", "C len*2 x"}, {}},
      {{"/A", "len: U8 1", "LINK 4 B", "/B", "ORDER len=2"}, {}},
      {{"/A", "len: U8 1", "/B", "C len x"}, {{4, E::LabelNotFound, "len"}}},
      {{"/A", "n: U8 1", "* 1 B", "/B", "C len x"}, {{5, E::LabelNotFound, "len"}}},
      // In line order, among the faults found earlier.
      {{"/A", "X9 1", "/B", "C len x", "Y9 1"},
       {{2, E::InvalidId, "X9"}, {4, E::LabelNotFound, "len"}, {5, E::InvalidId, "Y9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    std::vector<std::string> lines = {"BWX 3.10"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    DefText dt;
    test::setText(dt, test::crlf(lines));
    static_cast<void>(compileDefinitions(dt));
    EXPECT_EQ(std::vector<ErrorEntry>(dt.errors.entries.begin(),
                                      dt.errors.entries.begin() + dt.errors.errorCount),
              c.errors);
  }
}

// SUM(label) is the one function; its argument is one label.
TEST(LanguageCompiler, SumTakesOneLabel) {
  struct Case {
    std::vector<std::string> body;
    std::vector<ErrorEntry> errors;
  } const cases[] = {
      {{"v: U8 4", "C SUM(v)*2 x"}, {}},
      {{"v: U8 4", "C sum(v) x"}, {}},
      {{"C SUM(w) x"}, {{2, E::LabelNotFound, "w"}}},
      {{"v: U8 4", "C SUM(3) x"}, {{3, E::InvalidExpression, "SUM(3)"}}},
      {{"v: U8 4", "C MAX(v) x"}, {{3, E::InvalidExpression, "MAX(v)"}}},
      {{"v: U8 4", "C SUM(v x"}, {{3, E::InvalidExpression, "SUM(v"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.back());
    DefText dt;
    EXPECT_EQ(compileBody(dt, c.body), c.errors);
  }
}

}  // namespace
}  // namespace bwx
