#include "definitions/def_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "../support/plain_user.h"
#include "base/exit.h"
#include "console/console.h"
#include "def_fixture.h"
#include "definitions/def_compiler.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

using test::crlf;

// A definition file of exactly size bytes: the signature and lines of x.
std::string fileOfSize(std::size_t size, bool finalCrLf) {
  std::string s = "BWX 3.10\r\n";
  while (s.size() + 62 < size) s += std::string(60, 'x') + "\r\n";
  // For 32768 bytes the loop adds 528 lines of 62 bytes to the 10 of the signature, 32746 in all.
  // Of the 22 bytes left the last line gets 20 and CR LF the other two, or all 22 when it stays
  // open. Either way there are 530 lines.
  std::size_t tail = size - s.size() - (finalCrLf ? 2 : 0);
  s += std::string(tail, 'y') + (finalCrLf ? "\r\n" : "");
  return s;
}

// The signature is the first of the lines. For 4095 lines the text has 10 + 4094 * 2 = 8198 bytes,
// far below the size limit, so only the line limit can refuse one line more.
std::string linesFile(int lines) {
  std::string s = "BWX 3.10\r\n";
  for (int i = 1; i < lines; ++i) s += "\r\n";
  return s;
}

struct Loaded {
  // Taken from the file name, which a refused load empties.
  bool loaded;
  int lineCount;
  std::uint32_t length;
  int messages;  // message boxes acknowledged
};

Loaded load(DefText& dt, const std::string& content) {
  test::TempDir dir;
  FakePlatform fake;
  Console console(fake);
  dt.fileName = dir.write("t.def", content);
  dt.nameGiven = true;
  fake.keys("ENTER ENTER ENTER");
  loadDefText(dt, console, FilePlaces{dir.file("bwx"), {}});
  int keysLeft = 0;
  while (!fake.scriptDone()) {
    (void)fake.waitEvent(-1);
    ++keysLeft;
  }
  return {!dt.fileName.empty(), dt.lineCount, dt.length, 3 - keysLeft};
}

TEST(DefFileLoad, SizesLinesAndOddBytes) {
  struct Case {
    const char* what;
    std::string content;
    Loaded want;
  };
  const std::uint32_t full = kDefTextCapacity;
  const std::string big = fileOfSize(full, true);
  const int bigLines = static_cast<int>(std::count(big.begin(), big.end(), '\n'));
  const Case cases[] = {
      {"exactly the capacity", big, {true, bigLines, full, 0}},
      {"the capacity, last line open", fileOfSize(full, false), {true, bigLines, full + 2, 0}},
      {"one byte more", fileOfSize(full + 1, true), {false, 0, 0, 1}},
      {"the most lines",
       linesFile(kMaxDefLines),
       {true, kMaxDefLines, 10 + (static_cast<std::uint32_t>(kMaxDefLines) - 1) * 2, 0}},
      {"one line more", linesFile(kMaxDefLines + 1), {false, 0, 0, 1}},
      {"the most lines and an open one", linesFile(kMaxDefLines) + "x", {false, 0, 0, 1}},
      {"no final CR LF", "BWX 3.10\r\n/A", {true, 2, 14, 0}},
      {"LF line ends", "BWX 3.10\n/A\nU8 1\n", {true, 3, 20, 0}},
      {"LF line ends, last line open", "BWX 3.10\n/A\nU8 1", {true, 3, 20, 0}},
      // With a CR LF in the text, CR LF alone ends lines, as it always did.
      {"LF inside CR LF lines", "BWX 3.10\r\n/A\nU8 1\r\n", {true, 2, 19, 0}},
      // Each LF takes two bytes in the text.
      {"LF line ends, the capacity",
       "BWX 3.10\n" + std::string(full - 10, 'x'),
       {true, 2, full + 2, 0}},
      {"LF line ends, one byte too many",
       "BWX 3.10\n" + std::string(full - 10, 'x') + "\n",
       {false, 0, 0, 1}},
      {"NUL inside a line", std::string("BWX 3.10\r\n/A\0xy\r\n", 17), {true, 3, 17, 0}},
      {"NUL as last byte", std::string("BWX 3.10\r\nab\0", 13), {true, 2, 14, 0}},
      {"bytes above 0x7F", "BWX 3.10\r\n/\xc4\xe9\xff\r\n", {true, 2, 16, 0}},
      {"one long line", "BWX 3.10\r\n" + std::string(20000, 'U') + "\r\n", {true, 2, 20012, 0}},
      {"empty file", "", {true, 0, 0, 1}},
      {"missing signature", "bwx 3.10\r\n", {true, 1, 10, 1}},
      {"other version", "BWX 3.1\r\n", {true, 1, 9, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DefText dt;
    Loaded got = load(dt, c.content);
    EXPECT_EQ(got.loaded, c.want.loaded);
    EXPECT_EQ(got.lineCount, c.want.lineCount);
    EXPECT_EQ(got.length, c.want.length);
    EXPECT_EQ(got.messages, c.want.messages);
    // Every line's storage lies inside the text and ends in 0 LF.
    for (int i = 0; i < dt.lineCount; ++i) {
      ASSERT_LE(dt.lineStarts[i + 1], dt.length);
      EXPECT_EQ(dt.text[dt.lineStarts[i + 1] - 2], 0);
    }
    // The compiler and the editing primitives survive whatever loaded.
    static_cast<void>(compileDefinitions(dt));
    if (dt.lineCount > 1) {
      removeLine(dt, 1);
      replaceLine(dt, 0, "BWX 3.10");
      EXPECT_EQ(compileDefinitions(dt).ok() || dt.errors.errorCount > 0, true);
    }
  }
}

TEST(DefFileLoad, NulBytesEndLinesAndTheByteAfterBelongsToNone) {
  DefText dt;
  // The length is given because the literal holds a 0, at which a plain C string would end. The
  // 'x' stands where the LF of a line end would be, so neither "/A" nor "U8 1" gets it.
  load(dt, std::string("BWX 3.10\r\n/A\0xU8 1\r\n", 20));
  EXPECT_EQ(test::linesOf(dt), (std::vector<std::string>{"BWX 3.10", "/A", "U8 1"}));
}

TEST(DefFileLoad, SignatureForms) {
  struct Case {
    const char* line;
    int version;
  };
  // The version is the first number times 100 plus the second, so 3.1 gives 301 and not 310, and a
  // missing second number counts as 0. 655.46 would be 65546 and is held at 65535. 0 means no
  // valid signature: the word must be in capitals with a space after it, and a plus sign must
  // touch its digits.
  const Case cases[] = {
      {"BWX 3.10", 310},
      {"   BWX 3.10", 310},
      {"BWX    3.10", 310},
      {"BWX\t3.10", 0},
      {"bwx 3.10", 0},
      {"BWX 3.1", 301},
      {"BWX 3", 300},
      {"BWX", 0},
      {"BWX x", 0},
      {"BWX 655.46", 65535},
      {"BWX 0.0", 0},
      // Read as "%u.%u" reads: blanks and a plus sign before each number.
      {"BWX 3. 10", 310},
      {"BWX +3.10", 310},
      {"BWX 3.+10", 310},
      {"BWX 3.\t 10", 310},
      {"BWX + 3.10", 0},
      {"BWX 3 .10", 300},
  };
  for (const auto& c : cases) {
    DefText dt;
    test::setText(dt, std::string(c.line) + "\r\n");
    EXPECT_EQ(checkSignature(dt), c.version) << c.line;
  }
}

TEST(DefFileLoad, FindsTheFileInTheCurrentDirectoryThenBesideTheExecutable) {
  test::TempDir dir;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.dir().c_str()), 0);
  FakePlatform fake;
  Console console(fake);
  dir.write("viewer.DEF", "BWX 3.10\r\n/Beside\r\n");
  {
    DefText dt;
    loadDefText(dt, console, FilePlaces{dir.file("viewer"), {}});
    EXPECT_EQ(dt.fileName, dir.file("viewer.DEF"));
    EXPECT_EQ(dt.line(1), "/Beside");
  }
  dir.write("BWX.DEF", "BWX 3.10\r\n/Here\r\n");
  {
    DefText dt;
    loadDefText(dt, console, FilePlaces{dir.file("viewer"), {}});
    EXPECT_EQ(dt.fileName, "BWX.DEF");
    EXPECT_EQ(dt.line(1), "/Here");
  }
  {
    DefText dt;  // a given name is the only one tried
    dt.fileName = "missing.def";
    dt.nameGiven = true;
    fake.keys("ENTER");
    loadDefText(dt, console, FilePlaces{dir.file("viewer"), {}});
    EXPECT_TRUE(dt.fileName.empty());
    EXPECT_EQ(dt.lineCount, 0);
    EXPECT_TRUE(fake.scriptDone());
  }
  ASSERT_EQ(chdir(old), 0);
}

TEST(DefFileSave, WritesCrLfAndCutsTheFileToTheText) {
  test::TempDir dir;
  FakePlatform fake;
  Console console(fake);
  DefText dt;
  dt.fileName = dir.write("t.def", "BWX 3.10\r\n/A long title\r\nU8 1 x\r\n; last");
  dt.nameGiven = true;
  loadDefText(dt, console, FilePlaces{"", {}});
  ASSERT_EQ(dt.lineCount, 4);
  replaceLine(dt, 1, "/A");
  removeLine(dt, 2);
  EXPECT_TRUE(dt.changed);
  dt.compileState = CompileState::Clean;
  saveDefText(dt, console);
  EXPECT_EQ(test::readFile(dt.fileName), "BWX 3.10\r\n/A\r\n; last\r\n");
  EXPECT_FALSE(dt.changed);
  EXPECT_EQ(dt.compileState, CompileState::NotCompiled);
  // The text in memory is lines again.
  EXPECT_EQ(test::linesOf(dt), (std::vector<std::string>{"BWX 3.10", "/A", "; last"}));
  EXPECT_EQ(compileDefinitions(dt).structures(), 1);
}

// A file is saved with the line ends it was read with; a file of LF line
// ends is read line by line and compiles as the same text in CR LF does.
TEST(DefFileSave, KeepsTheLineEndsTheFileWasReadWith) {
  struct Case {
    const char* content;
    const char* saved;
  } cases[] = {
      {"BWX 3.10\n/A long\nU8 1 x\n", "BWX 3.10\n/A\nU8 1 x\n"},
      {"BWX 3.10\n/A long\nU8 1 x", "BWX 3.10\n/A\nU8 1 x\n"},
      {"BWX 3.10\r\n/A long\r\nU8 1 x\r\n", "BWX 3.10\r\n/A\r\nU8 1 x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    test::TempDir dir;
    FakePlatform fake;
    Console console(fake);
    DefText dt;
    dt.fileName = dir.write("t.def", c.content);
    dt.nameGiven = true;
    loadDefText(dt, console, FilePlaces{"", {}});
    ASSERT_EQ(test::linesOf(dt), (std::vector<std::string>{"BWX 3.10", "/A long", "U8 1 x"}));
    EXPECT_EQ(compileDefinitions(dt).structures(), 1);
    replaceLine(dt, 1, "/A");
    saveDefText(dt, console);
    EXPECT_EQ(test::readFile(dt.fileName), c.saved);
    EXPECT_EQ(test::linesOf(dt), (std::vector<std::string>{"BWX 3.10", "/A", "U8 1 x"}));
  }
}

// Without a definition file the editor offers a new text: the signature and
// an example that compiles once its lines are taken out of comments; F9
// saves it as BWX.DEF in the current folder, with CR LF line ends. A
// BWX.DEF already there is never offered to be replaced.
TEST(DefFileNew, WithoutAFileANewTextIsOfferedAndSaved) {
  test::TempDir dir;
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.dir());
  struct Case {
    const char* answer;
    bool taken;
  } cases[] = {{"N", false}, {"ESCAPE", false}, {"Y", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FakePlatform fake;
    Console console(fake);
    console.screen.consoleStart();
    DefText dt;
    dt.fileName.clear();
    fake.keys(c.answer);
    EXPECT_EQ(offerNewDefText(dt, console), c.taken);
    EXPECT_TRUE(fake.scriptDone());
    if (!c.taken) {
      EXPECT_EQ(dt.lineCount, 0);
      continue;
    }
    EXPECT_EQ(dt.fileName, "BWX.DEF");
    EXPECT_EQ(dt.version, kDefVersion);
    EXPECT_TRUE(dt.changed);
    // The example compiles once its lines lose their ";".
    for (int i = 0; i < dt.lineCount; ++i) {
      const std::string line(dt.line(i));
      if (line.rfind(";/", 0) == 0 || line.rfind(";n:", 0) == 0 || line.rfind(";C ", 0) == 0 ||
          line.rfind(";U32", 0) == 0)
        replaceLine(dt, i, line.substr(1));
    }
    EXPECT_EQ(compileDefinitions(dt).structures(), 1);
    saveDefText(dt, console);
    EXPECT_EQ(test::readFile(dir.file("BWX.DEF")).rfind("BWX 3.10\r\n", 0), 0u);
  }
  // Now that BWX.DEF is there, nothing is asked (the script has no key).
  FakePlatform fake;
  Console console(fake);
  console.screen.consoleStart();
  DefText dt;
  dt.fileName.clear();
  EXPECT_FALSE(offerNewDefText(dt, console));
  std::filesystem::current_path(before);
}

TEST(DefFileSave, AFileThatCannotBeWrittenLeavesTheTextChanged) {
  test::TempDir dir;
  FakePlatform fake;
  Console console(fake);
  DefText dt;
  dt.fileName = dir.write("t.def", "BWX 3.10\r\n");
  loadDefText(dt, console, FilePlaces{"", {}});
  replaceLine(dt, 0, "BWX 3.10 ; edited");
  ::unlink(dt.fileName.c_str());
  fake.keys("ENTER");
  saveDefText(dt, console);
  EXPECT_TRUE(fake.scriptDone());  // "Read only mode" was shown
  EXPECT_TRUE(dt.changed);
  EXPECT_EQ(dt.line(0), "BWX 3.10 ; edited");
}

// A write-protected definition file of the user is saved as the viewed
// file is written: made writable for its owner.
TEST(DefFileSave, AWriteProtectedFileOfTheUserIsSaved) {
  EXPECT_TRUE(test::asPlainUser([] {
    test::TempDir dir;
    FakePlatform fake;
    Console console(fake);
    DefText dt;
    dt.fileName = dir.write("t.def", "BWX 3.10\r\n");
    ::chmod(dt.fileName.c_str(), 0444);
    loadDefText(dt, console, FilePlaces{"", {}});
    replaceLine(dt, 0, "BWX 3.10 ; edited");
    saveDefText(dt, console);
    struct stat st;
    ::stat(dt.fileName.c_str(), &st);
    return test::check(!dt.changed, "saved") &&
           test::check(test::readFile(dt.fileName) == "BWX 3.10 ; edited\r\n", "the new text") &&
           test::check((st.st_mode & 07777) == 0644, "writable for its owner");
  }));
}

// After a first save the file is replaced under its name (as an editor's
// save does) or removed: a second save must reach the file the name now
// gives, or say it cannot, instead of writing into the old one unseen.
TEST(DefFileSave, ASaveAfterTheFileWasReplacedReachesTheNewFile) {
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "replaced");
    test::TempDir dir;
    FakePlatform fake;
    Console console(fake);
    DefText dt;
    dt.fileName = dir.write("t.def", "BWX 3.10\r\n/A\r\n");
    loadDefText(dt, console, FilePlaces{"", {}});
    replaceLine(dt, 1, "/B");
    saveDefText(dt, console);
    ASSERT_FALSE(dt.changed);
    const std::string other = dir.write("new.def", "BWX 3.10\r\n/Other\r\n");
    if (removed) ::unlink(dt.fileName.c_str());
    else ::rename(other.c_str(), dt.fileName.c_str());
    replaceLine(dt, 1, "/C");
    if (removed) fake.keys("ENTER");
    saveDefText(dt, console);
    if (removed) {
      EXPECT_TRUE(fake.scriptDone());  // "Read only mode" was shown
      EXPECT_TRUE(dt.changed);
    } else {
      EXPECT_EQ(test::readFile(dt.fileName), "BWX 3.10\r\n/C\r\n");
      EXPECT_FALSE(dt.changed);
    }
  }
}

TEST(DefFileUnload, AsksToSaveAChangedText) {
  for (const char* answer : {"Y", "N"}) {
    test::TempDir dir;
    FakePlatform fake;
    Console console(fake);
    DefText dt;
    dt.fileName = dir.write("t.def", "BWX 3.10\r\n");
    std::string name = dt.fileName;
    loadDefText(dt, console, FilePlaces{"", {}});
    replaceLine(dt, 0, "BWX 3.10 ; edited");
    fake.keys(answer);
    unloadDefText(dt, console);
    EXPECT_TRUE(fake.scriptDone());
    EXPECT_EQ(test::readFile(name), answer[0] == 'Y' ? "BWX 3.10 ; edited\r\n" : "BWX 3.10\r\n");
    EXPECT_TRUE(dt.fileName.empty());
    EXPECT_EQ(dt.lineCount, 0);
    EXPECT_EQ(insertEmptyLine(dt, 0), -1);
    EXPECT_EQ(compileDefinitions(dt).faults(), 1);
    EXPECT_EQ(dt.errors.entries[0].code, CompileError::NotLoaded);
  }
}

TEST(DefTextEdit, ReplaceInsertRemoveKeepTheLineTable) {
  DefText dt;
  test::setText(dt, crlf({"BWX 3.10", "/A", "U8 1"}));
  EXPECT_EQ(replaceLine(dt, 1, "/Alpha beta"), 0);
  EXPECT_EQ(insertEmptyLine(dt, 3), 0);  // appended
  EXPECT_EQ(insertEmptyLine(dt, 0), 0);
  EXPECT_EQ(test::linesOf(dt),
            (std::vector<std::string>{"", "BWX 3.10", "/Alpha beta", "U8 1", ""}));
  removeLine(dt, 0);
  // The lines now start at 0, 10, 23 and 29, and the text ends at 31. Offset 29 is thus the empty
  // last line, while 31 lies past the text and gives 0, the same answer as for the first line.
  EXPECT_EQ(dt.length, 10u + 13 + 6 + 2);
  EXPECT_EQ(lineAtOffset(dt, 0), 0);
  EXPECT_EQ(lineAtOffset(dt, 10), 1);
  EXPECT_EQ(lineAtOffset(dt, 29), 3);
  EXPECT_EQ(lineAtOffset(dt, 31), 0);
  // A line handed in with a 0 byte keeps only what comes before it.
  EXPECT_EQ(replaceLine(dt, 2, std::string_view("U8 2\0U8 3", 9)), 0);
  EXPECT_EQ(dt.line(2), "U8 2");
  EXPECT_EQ(dt.lineCount, 4);
  // A line taken from the text itself, which the move would overwrite.
  EXPECT_EQ(replaceLine(dt, 0, dt.line(1)), 0);
  EXPECT_EQ(test::linesOf(dt),
            (std::vector<std::string>{"/Alpha beta", "/Alpha beta", "U8 2", ""}));
}

TEST(DefTextEdit, LimitsRefuseAndKeepTheText) {
  DefText dt;
  test::setText(dt, fileOfSize(kDefTextCapacity - 6, true));
  std::string before = test::linesOf(dt)[1];
  EXPECT_EQ(replaceLine(dt, 1, before + "123456"), msg::DefFileTooLong);
  EXPECT_EQ(test::linesOf(dt)[1], before);
  EXPECT_EQ(replaceLine(dt, 1, before + "12345"), 0);  // one byte below the capacity
  EXPECT_EQ(insertEmptyLine(dt, 1), msg::DefFileTooLong);

  test::setText(dt, linesFile(kMaxDefLines));
  dt.changed = false;
  EXPECT_EQ(insertEmptyLine(dt, 1), msg::TooManyDefLines);
  removeLine(dt, 1, MarkChanged::No);
  EXPECT_FALSE(dt.changed);
  EXPECT_EQ(insertEmptyLine(dt, 1), 0);
}

TEST(ErrorListTest, NavigationAndShifts) {
  ErrorList e;
  e.addError(3, CompileError::InvalidId);
  e.addError(3, CompileError::MissingFollower);
  e.addError(7, CompileError::DoubleLabel);
  e.addError(9, CompileError::InvalidId);
  EXPECT_EQ(e.firstErrorLine(), 3);
  EXPECT_EQ(e.nextErrorLine(3), 7);
  EXPECT_EQ(e.nextErrorLine(9), std::nullopt);
  e.currentError = 3;
  EXPECT_EQ(e.prevErrorLine(9), 7);
  EXPECT_EQ(e.prevErrorLine(3), std::nullopt);
  EXPECT_EQ(e.errorIndexAtLine(4, -1), 2);
  EXPECT_EQ(e.errorIndexAtLine(10, -1), -1);
  e.shiftErrorsOnInsert(5);
  EXPECT_EQ(e.entries[2].line, 8);
  EXPECT_EQ(e.entries[1].line, 3);
  e.shiftErrorsOnDelete(3);
  ASSERT_EQ(e.errorCount, 2);
  EXPECT_EQ(e.entries[0], (ErrorEntry{7, CompileError::DoubleLabel}));
  EXPECT_EQ(e.entries[1], (ErrorEntry{9, CompileError::InvalidId}));
  // The selection was index 3 and two entries are left, so it has to be brought back into range.
  EXPECT_LT(e.currentError, e.errorCount);
  ErrorList none;
  EXPECT_EQ(none.firstErrorLine(), std::nullopt);
}

}  // namespace
}  // namespace bwx
