/*
 * Compiles definition texts held in memory and checks the structures that come out, the faults
 * with their line and word, and the text the errors pane shows for a fault. The table of faults
 * takes one worked example and replaces a line in it, so that each fault stands in otherwise good
 * text. A DefText carries the text, its changed flag, the error list and the compiled structures
 * together. Where a test compiles the same one twice, the flag decides whether the text is checked
 * again. Line numbers count from 0 here, and from 1 only in the pane's text.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "def_fixture.h"
#include "definitions/def_compiler.h"
#include "definitions/def_file.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

using E = CompileError;

// The index of each string is the line number that the faults and the structures report. A line
// put in or taken out moves all that follow, and the numbers in the tests below would have to move
// with them.
const std::vector<std::string> kExample = {
    "BWX 3.10",
    "; archive layout",
    "/Archive header",
    "sig:  D 1 Signature",
    "n:    U16 1 Entries",
    "T8 35 Version",
    "len:  U8 1 Comment length",
    "C len Comment",
    "+ 2",
    "* n Entry",
    "R --- end of header ---",
    "/Entry",
    "SC 0 Name",
    "size: U32 1 Size",
    "TD 1 Changed",
    "/_Scratch",
    "U8 16 Bytes",
};

// Only the first errorCount entries count; the container can be longer than that, so comparing it
// whole would bring in slots that are not in use.
std::vector<ErrorEntry> errorsOf(const DefText& dt) {
  return {dt.errors.entries.begin(), dt.errors.entries.begin() + dt.errors.errorCount};
}

}  // namespace
// GoogleTest finds this through the namespace of its argument. The lookup does not reach into an
// unnamed namespace, so that one is closed before the function and opened again after it.
void PrintTo(const ErrorEntry& e, std::ostream* os) {
  *os << "(" << e.line << ", " << compileErrorText(e.code) << ", \"" << e.word << "\")";
}
namespace {

// The structures of a clean compilation, or minus its faults.
int countOf(CompileResult r) { return r.ok() ? r.structures() : -r.faults(); }

// Replaces the whole text of dt and gives the result as one number: 3 for three structures, -2 for
// two faults, and 0 for a clean text that holds no structure.
int compileLines(DefText& dt, const std::vector<std::string>& lines) {
  test::setText(dt, test::crlf(lines));
  return countOf(compileDefinitions(dt));
}

TEST(Compiler, WorkedExampleGivesThreeStructuresInTextOrder) {
  DefText dt;
  EXPECT_EQ(compileLines(dt, kExample), 3);
  EXPECT_EQ(dt.errors.errorCount, 0);
  EXPECT_EQ(dt.compileState, CompileState::Clean);
  EXPECT_EQ(dt.structCount, 3);
  struct Want {
    const char* title;
    int bodyStart, lineCount;
    bool hidden;
  };
  const Want want[] = {
      {"Archive header", 3, 8, false}, {"Entry", 12, 3, false}, {"_Scratch", 16, 1, true}};
  // Stops the test here if the count is wrong, since the loop below indexes three elements.
  ASSERT_EQ(dt.compiled.structArray.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const StructDef& s = *dt.compiled.structArray[i];
    EXPECT_EQ(s.title, want[i].title);
    EXPECT_EQ(s.bodyStart, want[i].bodyStart);
    EXPECT_EQ(s.lineCount, want[i].lineCount);
    EXPECT_EQ(s.hidden(), want[i].hidden);
  }
}

TEST(Compiler, FaultsOfTheWorkedExample) {
  struct Case {
    int line;  // index into kExample to replace
    std::string text;
    std::vector<ErrorEntry> errors;
  };
  // 71 characters, 9 more than the 62 a label may have.
  const std::string longLabel = "l" + std::string(70, 'x');
  const Case cases[] = {
      {7, "C size Comment", {{7, E::LabelNotFound, "size"}}},
      {5, "T8 36 Version", {{5, E::InvalidSplitByte, "36"}}},
      {5, "T8 80", {{5, E::InvalidSplitByte, "80"}}},
      {5, "T8 0abc", {}},
      {5, "x: F32 1", {{5, E::LabelNonValid, "x"}}},
      {5, "x: F32 y", {{5, E::LabelNonValid, "x"}, {5, E::LabelNotFound, "y"}}},
      {5, "U8", {{5, E::MissingFollower}}},
      {5, "U8;1", {{5, E::MissingFollower}}},
      {5, "U8 1;x", {}},
      {5, "U8 12a", {{5, E::InvalidFollower, "12a"}}},
      {5, "U8 1e3", {{5, E::InvalidFollower, "1e3"}}},
      {5, "U8 0x1F", {}},
      {5, "Q8 1", {{5, E::InvalidId, "Q8"}}},
      {5, "U61 1", {{5, E::InvalidId, "U61"}}},
      {5, "count:", {}},
      {5, "Reserved: X 1", {}},                              // a remark line
      {5, "Rev: U8 12a", {{5, E::InvalidFollower, "12a"}}},  // an R label makes a field line
      {5, "Rn: R text", {}},                                 // R is no type for a field: a remark
      {4, "sig: U16 1", {{4, E::DoubleLabel, "sig"}, {9, E::LabelNotFound, "n"}}},
      {4,
       "SIG: X 1",
       {{4, E::DoubleLabel, "SIG"}, {4, E::InvalidId, "X"}, {9, E::LabelNotFound, "n"}}},
      {15, "/entry", {{15, E::RedefineStructure, "entry"}}},
      {9, "* n Entries", {{9, E::StructureNotFound, "Entries"}}},
      {9, "* n ENTRY", {}},
      {9, "*", {{9, E::MissingFollower}}},
      {9, "n2: * 1 Entry", {{9, E::LabelNonValid, "n2"}}},
      // Words over their limits never mean what was written.
      {5, "U8 1 " + std::string(40, 'T'), {}},
      {5, std::string(40, 'U') + " 1", {{5, E::InvalidId, std::string(31, 'U')}}},
      {5, "U8 " + std::string(300, '1'), {{5, E::InvalidFollower, std::string(132, '1')}}},
      {5, "U8 " + std::string(300, 'n'), {{5, E::LabelNotFound, std::string(132, 'n')}}},
      {5, "T8 " + std::string(300, '0'), {}},
      {5, "T8 " + std::string(255, '1') + "1", {{5, E::InvalidSplitByte, std::string(132, '1')}}},
      // A label over 62 characters is a fault of its own line.
      {6,
       longLabel + ": U8 1",
       {{6, E::LabelTooLong, longLabel.substr(0, 62)}, {7, E::LabelNotFound, longLabel}}},
      {6, std::string(62, 'l') + ": U8 1", {{7, E::LabelNotFound, longLabel}}},
      {5,
       std::string(505, ' ') + "U8 12345",
       {{5, E::InvalidFollower, "123"}}},  // as far as the line is read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    auto lines = kExample;
    lines[c.line] = c.text;
    if (c.line == 6) lines[7] = "C " + longLabel + " Comment";
    DefText dt;
    int result = compileLines(dt, lines);
    EXPECT_EQ(errorsOf(dt), c.errors);
    if (c.errors.empty()) {
      EXPECT_EQ(result, 3);
    } else {
      EXPECT_EQ(result, -static_cast<int>(c.errors.size()));
      // One fault is enough to leave no structures at all, not even those whose own lines are
      // right, and the current line moves to the first fault.
      EXPECT_EQ(dt.structCount, -1);
      EXPECT_TRUE(dt.compiled.structArray.empty());
      EXPECT_EQ(dt.currentLine, c.errors[0].line);
      EXPECT_EQ(dt.compileState, CompileState::Faulty);
    }
  }
}

TEST(Compiler, EmbeddedTitlesAreCheckedOnlyWhenAllElseIsRight) {
  auto lines = kExample;
  lines[9] = "* n Entries";
  lines[5] = "U8";
  DefText dt;
  compileLines(dt, lines);
  EXPECT_EQ(errorsOf(dt), (std::vector<ErrorEntry>{{5, E::MissingFollower}}));

  // An embedded title cut by the line limit must not find a shorter title.
  compileLines(dt, {"BWX 3.10", "/Ent", "U8 1", "/Entry", "U8 1", "/X",
                    std::string(504, ' ') + "* 1 Entry"});
  EXPECT_EQ(errorsOf(dt), (std::vector<ErrorEntry>{{6, E::StructureNotFound, "Ent"}}));
}

TEST(Compiler, StopRules) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<ErrorEntry> errors;
  };
  // A bad signature, a bad version or a field before the first title ends the compilation at once,
  // so the "X 1" further down is not reported. Remarks, comments and a lone ":" may stand before
  // the first title.
  const Case cases[] = {
      {{"bwx 3.10", "/A", "X 1"}, {{0, E::InvalidSignature}}},
      {{"BWX", "/A"}, {{0, E::InvalidSignature}}},
      {{"BWX 3.1", "/A", "X 1"}, {{0, E::InvalidVersion}}},
      {{"  BWX   3.10", "/A", "U8 1"}, {}},
      {{"BWX 3.10", "U8 1", "X 1", "/A", "X 1"}, {{1, E::NoStructureTitle}}},
      {{"BWX 3.10", "R remark", "; comment", ":", "/A", "X 1"}, {{5, E::InvalidId, "X"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    DefText dt;
    compileLines(dt, c.lines);
    EXPECT_EQ(errorsOf(dt), c.errors);
  }
  DefText empty;
  EXPECT_EQ(countOf(compileDefinitions(empty)), -1);
  EXPECT_EQ(errorsOf(empty), (std::vector<ErrorEntry>{{0, E::NotLoaded}}));
}

// 0 here means no structures and no faults, which callers must keep apart from the negative
// results.
TEST(Compiler, NoStructuresIsNoFault) {
  DefText dt;
  EXPECT_EQ(compileLines(dt, {"BWX 3.10"}), 0);
  EXPECT_EQ(compileLines(dt, {"BWX 3.10", "; only", "R remarks"}), 0);
  EXPECT_EQ(dt.errors.errorCount, 0);
}

// The list ends at 256 entries, and the last is kept for TooManyErrors. So 254 faults give -254,
// while 255 already give -256: the 255 faults and the closing entry. With 300 the result is the
// same, as the rest are not recorded.
TEST(Compiler, TooManyErrorsClosesTheListAt256) {
  for (int faults : {254, 255, 300}) {
    std::vector<std::string> lines = {"BWX 3.10", "/A"};
    for (int i = 0; i < faults; ++i) lines.push_back("X 1");
    DefText dt;
    EXPECT_EQ(compileLines(dt, lines), faults >= 255 ? -256 : -faults);
    if (faults < 255) continue;
    EXPECT_EQ(dt.errors.entries[254].code, E::InvalidId);
    EXPECT_EQ(dt.errors.entries[255].code, E::TooManyErrors);
    EXPECT_EQ(dt.errors.entries[255].line, dt.errors.entries[254].line);
    EXPECT_EQ(dt.errors.entries[254].line, 256);
  }
}

TEST(Compiler, UnchangedTextIsNotCheckedAgain) {
  DefText dt;
  ASSERT_EQ(compileLines(dt, kExample), 3);
  // A fault slipped in without marking the text changed is not seen...
  replaceLine(dt, 5, "X 1");
  dt.changed = false;
  EXPECT_EQ(countOf(compileDefinitions(dt)), 3);
  // ...until the text counts as changed again.
  dt.changed = true;
  EXPECT_EQ(countOf(compileDefinitions(dt)), -1);
  EXPECT_EQ(dt.compileState, CompileState::Faulty);
}

TEST(Compiler, ChangedTextIsOfferedForSavingUnlessInTestMode) {
  FakePlatform fake;
  Console console(fake);
  DefText dt;
  test::setText(dt, test::crlf(kExample));
  dt.changed = true;
  fake.keys("N");
  // The question is a step of its own that has to come before the compilation: compileDefinitions
  // is given no console and so cannot ask.
  offerDefSaveBeforeCompile(dt, console);
  EXPECT_EQ(countOf(compileDefinitions(dt)), 3);
  EXPECT_TRUE(fake.scriptDone());  // the question took the key
  EXPECT_TRUE(dt.changed);         // and "N" saved nothing

  dt.testMode = true;
  // Changes the text again, so that there is something to offer for saving and the test mode alone
  // can be what keeps the question away.
  replaceLine(dt, 5, "U8 2");
  fake.keys("Y");
  offerDefSaveBeforeCompile(dt, console);
  EXPECT_EQ(countOf(compileDefinitions(dt)), 3);
  // The "Y" is still in the script, as nothing asked for a key.
  EXPECT_FALSE(fake.scriptDone());  // no question in test mode
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

// The errors pane's line of a fault: the word in quotes, shortened to the
// pane's width when the whole would not fit.
TEST(Compiler, FaultTextsNameTheWordWithinTheWidth) {
  struct Case {
    ErrorEntry entry;
    int width;
    std::string text;
  };
  const Case cases[] = {
      {{4, E::InvalidId, "U61"}, 80, " Line    5: Invalid ID \"U61\""},
      {{11, E::InvalidFollower, "12a"}, 80, " Line   12: Invalid follower \"12a\""},
      {{0, E::InvalidSignature, ""}, 80, " Line    1: Invalid signature"},
      {{9, E::LabelNotFound, std::string(70, 'n')},
       80,
       " Line   10: Label not found \"" + std::string(48, 'n') + "..\""},
      {{9, E::LabelNotFound, std::string(50, 'n')},
       80,  // exactly the width
       " Line   10: Label not found \"" + std::string(50, 'n') + "\""},
      {{9, E::LabelNotFound, std::string(70, 'n')},
       132,
       " Line   10: Label not found \"" + std::string(70, 'n') + "\""},
  };
  for (const Case& c : cases) {
    const std::string text = errorEntryText(c.entry, c.width);
    EXPECT_EQ(text, c.text);
    // Holds the expected texts in the table to the width as well, so that one written too long
    // there cannot pass.
    EXPECT_LE(text.size(), static_cast<std::size_t>(c.width));
  }
}

}  // namespace
}  // namespace bwx
