#include "structure/structure_editor.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>

#include "structure_view_fixture.h"

namespace bwx {
namespace {

using test::bytesOf;
using test::StructureFixture;

// One edit from the view, by the keys a user types, and the file's bytes
// afterwards: everything the edit did not touch must be as it was.
TEST(StructureEditor, SavedEditsWriteExactlyTheElementsBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> def;
    std::vector<std::uint8_t> before;
    const char* keys;
    std::vector<std::uint8_t> after;
  };
  const std::vector<std::uint8_t> tail = {0xEE, 0xEE};
  const Case cases[] = {
      // The first key empties the value; Enter saves and moves on, so the
      // next typed value lands in the second element.
      {"two U16, Enter moves on",
       {"/S", "U16 2 pair"},
       bytesOf({0xD2, 0x04, 0x00, 0x00}),
       "ENTER 5 ENTER 9 F9",
       bytesOf({0x05, 0x00, 0x09, 0x00})},
      {"U8 backspaced to 9",
       {"/S", "U8 1 small"},
       bytesOf({10}),
       "ENTER END BACKSPACE BACKSPACE 9 F9",
       bytesOf({9})},
      {"U8 255 fits", {"/S", "U8 1 small"}, bytesOf({10}), "2 5 5 F9", bytesOf({255})},
      {"W overwrites its first digit",
       {"/S", "W 1 word"},
       bytesOf({0xCD, 0xAB}),
       "ENTER 1 F9",
       bytesOf({0xCD, 0x1B})},
      {"P32 colon jumps to the offset",
       {"/S", "P32 1 far"},
       bytesOf({0x34, 0x12, 0x00, 0xB8}),
       "ENTER : 5 6 F9",
       bytesOf({0x34, 0x56, 0x00, 0xB8})},
      {"T8 44 part 1",
       {"/S", "T8 44 nibbles"},
       bytesOf({0xA5}),
       "RIGHT ENTER 9 F9",
       bytesOf({0xA9})},
      {"character row: F10 and typing past the end",
       {"/S", "C 10 name"},
       bytesOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}),
       "ENTER F10 END x y F9",
       bytesOf({0, 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'y'})},
      {"second row of a structure",
       {"/S", "U8 1 a", "U16 1 b"},
       bytesOf({1, 2, 3}),
       "DOWN ENTER 7 F9",
       bytesOf({1, 7, 0})},
      // The text is read from the row's own offset, not from the structure's start.
      {"character row after another row",
       {"/S", "U8 1 a", "C 4 name"},
       bytesOf({9, 'A', 'B', 'C', 'D'}),
       "DOWN ENTER END z F9",
       bytesOf({9, 'A', 'B', 'C', 'z'})},
      {"Esc writes nothing", {"/S", "U8 1 small"}, bytesOf({10}), "ENTER 7 ESCAPE", bytesOf({10})},
      // Saving a text nobody changed writes nothing, though the type's
      // rules would not give the same bytes back; Enter still moves on.
      {"signalling NaN and a NaN payload left alone",
       {"/S", "F32 2 floats", "F64 1 double"},
       bytesOf({0x01, 0x00, 0x80, 0x7F, 0x34, 0x12, 0xC1, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45,
                0xF2, 0x7F}),
       "ENTER ENTER ENTER ENTER DOWN F3 F9",
       bytesOf({0x01, 0x00, 0x80, 0x7F, 0x34, 0x12, 0xC1, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45,
                0xF2, 0x7F})},
      {"x87 unnormal left alone",
       {"/S", "F80 1 extended"},
       bytesOf({1, 2, 3, 4, 5, 6, 7, 0x40, 0xFF, 0x3F}),
       "ENTER F9",
       bytesOf({1, 2, 3, 4, 5, 6, 7, 0x40, 0xFF, 0x3F})},
      {"unchanged element, then a changed one",
       {"/S", "U16 2 pair"},
       bytesOf({0xD2, 0x04, 0x00, 0x00}),
       "ENTER ENTER 9 F9",
       bytesOf({0xD2, 0x04, 0x09, 0x00})},
      {"big-endian value edited",
       {"/S", "U32BE 1 length"},
       bytesOf({0, 0, 0, 1}),
       "2 5 8 F9",
       bytesOf({0, 0, 1, 2})},
      {"character row typed back to what it was",
       {"/S", "C 3 name"},
       bytesOf({'A', 0xFF, 'C'}),
       "ENTER x LEFT A F9",
       bytesOf({'A', 0xFF, 'C'})},
      // A count read as 0 leaves a row that covers no bytes: neither Enter
      // nor a typed digit may write over the field behind it.
      {"row of no elements",
       {"/S", "n: U8 1 n", "U16 n none", "U8 1 after"},
       bytesOf({0, 7}),
       "DOWN ENTER 5 F9 5 F9",
       bytesOf({0, 7})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> before = c.before, after = c.after;
    before.insert(before.end(), tail.begin(), tail.end());
    after.insert(after.end(), tail.begin(), tail.end());
    StructureFixture f(c.def, before);
    ASSERT_TRUE(f.layOut());
    f.run(c.keys);
    EXPECT_EQ(f.file.read(), after);
    EXPECT_TRUE(f.notices.messages.empty());
  }
}

// A number the element cannot hold is refused with a word, and the file
// keeps its bytes.
TEST(StructureEditor, ANumberThatDoesNotFitIsRefused) {
  struct Case {
    const char* type;
    std::vector<std::uint8_t> before;
    const char* keys;
  } cases[] = {
      {"U32 1 v", bytesOf({1, 2, 3, 4}), "4 2 9 4 9 6 7 2 9 6 F9"},
      {"U8 1 v", bytesOf({10}), "3 0 0 F9"},
      {"I8 1 v", bytesOf({10}), "- 1 2 9 F9"},
      {"I16BE 1 v", bytesOf({0, 1}), "6 5 5 3 6 F9"},
      {"T8 44 v", bytesOf({0xA5}), "RIGHT ENTER 2 0 F9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::uint8_t> bytes = c.before;
    bytes.push_back(0xEE);
    StructureFixture f({"/S", c.type}, bytes);
    ASSERT_TRUE(f.layOut());
    f.fake.keys(c.keys);
    bool shown = false;
    f.look([&] { shown = f.fake.screenText().find("Value out of range") != std::string::npos; });
    f.run("ENTER");
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.file.read(), bytes);
  }
}

// Digits typed in one burst: the first starts the editor from the view and
// the rest, already there when the editor first waits, are all taken.
TEST(StructureEditor, ABurstOfDigitsIsTakenWhole) {
  struct Case {
    const char* def;
    const char* first;
    const char* rest;
    std::vector<std::uint8_t> after;
  };
  const Case cases[] = {
      {"U32 1 size", "1", "2 3 4 5 6", bytesOf({0x40, 0xE2, 0x01, 0x00})},
      {"U16 1 half", "7", "0 0", bytesOf({0xBC, 0x02, 0, 0})},
      {"C 4 name", "ENTER", "'WXYZ'", bytesOf({'W', 'X', 'Y', 'Z'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def);
    StructureFixture f({"/S", c.def}, bytesOf({0, 0, 0, 0, 0xEE}));
    ASSERT_TRUE(f.layOut());
    f.fake.keys(c.first);
    f.fake.typeAhead(c.rest);
    f.run("F9");
    std::vector<std::uint8_t> after = c.after;
    after.push_back(0xEE);
    EXPECT_EQ(f.file.read(), after);
  }
}

TEST(StructureEditor, TheViewShowsTheNewValueAndFollowsACountItChanged) {
  // n counts the characters of the text behind it: editing n re-lays the
  // structure, so the character row grows from 2 to 3 elements.
  StructureFixture f({"/S", "n: U8 1 length", "C n text", "U8 1 after"},
                     bytesOf({2, 'A', 'B', 'C', 9}));
  ASSERT_TRUE(f.layOut());
  ASSERT_EQ(f.row(1).count, 2u);
  f.fake.keys("ENTER 3 F9");
  f.look([&] { EXPECT_EQ(f.paneLine(0).substr(27, 2), "3 ") << f.paneLine(0); });
  f.run("");
  EXPECT_EQ(f.file.read(), bytesOf({3, 'A', 'B', 'C', 9}));
  EXPECT_EQ(f.row(1).count, 3u);
  EXPECT_EQ(f.row(2).offset, 4u);
}

// Taking the edit back in the structure view lays the structure out over
// the old bytes again, so the count it changed follows back.
TEST(StructureEditor, UndoInTheViewBringsTheOldBytesAndTheOldLayoutBack) {
  StructureFixture f({"/S", "n: U8 1 length", "C n text", "U8 1 after"},
                     bytesOf({2, 'A', 'B', 'C', 9}));
  f.program.viewedFile().file.setJournal(&f.program.undo());
  ASSERT_TRUE(f.layOut());
  f.fake.keys("ENTER 3 F9");
  f.look([&] { EXPECT_EQ(f.row(1).count, 3u); });
  f.fake.keys("0x001A");
  f.run("");
  ASSERT_FALSE(f.notices.notes.empty());
  EXPECT_EQ(f.notices.notes.back(), "Undone: Structure edit, 1 change");
  EXPECT_EQ(f.file.read(), bytesOf({2, 'A', 'B', 'C', 9}));
  EXPECT_EQ(f.row(1).count, 2u);
}

TEST(StructureEditor, SplitPartFieldShowsThePartAlone) {
  StructureFixture f({"/S", "T8 44 nibbles"}, bytesOf({0xA5}));
  ASSERT_TRUE(f.layOut());
  const int screenRow = f.program.layout().pane(ViewMode::StructureView).top + 1;
  f.fake.keys("RIGHT ENTER");
  f.look([&] {
    // The edit field: the part's value "5" in a field of 3 columns.
    const int col = f.fake.cursorCol();
    EXPECT_EQ(f.fake.cursorRow(), screenRow);
    EXPECT_EQ(f.fake.row(screenRow).substr(col, 3), "5  ");
    EXPECT_EQ(f.fake.cell(screenRow, col).attr,
              f.program.layout().pane(ViewMode::StructureView).colour(PaneRole::Edit));
  });
  f.run("ESCAPE");
}

TEST(StructureEditor, CharacterRowRemembersItsCursorAfterEsc) {
  StructureFixture f({"/S", "C 10 name"},
                     bytesOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}));
  ASSERT_TRUE(f.layOut());
  f.run("ENTER RIGHT RIGHT RIGHT ESCAPE");
  EXPECT_EQ(f.row(0).currentElement, 3u);
  EXPECT_EQ(f.file.read()[3], 'D');
}

TEST(StructureEditor, AFileThatCannotBeWrittenIsRefused) {
  const auto bytes = bytesOf({10, 20});
  StructureFixture f({"/S", "U8 2 small"}, bytes);
  ASSERT_TRUE(f.layOut());
  // The name no longer leads to the file: it cannot be opened for writing.
  const std::string moved = f.file.dir() + "/other.bin";
  std::rename(f.file.path().c_str(), moved.c_str());
  // The value is typed; its save is refused once and writes nothing.
  f.run("ENTER 7 F9");
  EXPECT_EQ(f.notices.messages, (std::vector<MessageCode>{msg::ReadOnlyMode}));
  EXPECT_EQ(f.program.viewedFile().file.openMode(), OpenMode::ReadOnly);
  std::rename(moved.c_str(), f.file.path().c_str());
  EXPECT_EQ(f.file.read(), bytes);
}

// Only a save switches the file to read-write: an edit given up with Esc
// leaves a write-protected file as it was.
TEST(StructureEditor, TheFileStaysReadOnlyUntilAValueIsSaved) {
  StructureFixture f({"/S", "U8 2 small"}, bytesOf({10, 20}));
  ASSERT_TRUE(f.layOut());
  ::chmod(f.file.path().c_str(), 0444);
  f.run("DOWN RIGHT LEFT CTRLF1 F4 ESCAPE");
  f.run("ENTER 7 ESCAPE");
  EXPECT_EQ(f.program.viewedFile().file.openMode(), OpenMode::ReadOnly);
  struct stat st;
  ::stat(f.file.path().c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  f.run("ENTER 7 F9");
  EXPECT_EQ(f.program.viewedFile().file.openMode(), OpenMode::ReadWrite);
  EXPECT_EQ(f.file.read(), bytesOf({7, 20}));
}

TEST(StructureEditor, AFailedWriteSaysSoAndTheViewShowsTheFile) {
  StructureFixture f({"/S", "U8 2 small"}, bytesOf({10, 20}));
  ASSERT_TRUE(f.layOut());
  // Every write to a regular file now fails.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit none = old;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &none);
  f.fake.keys("ENTER 7 F9");
  f.look([&] { EXPECT_EQ(f.paneLine(0).substr(27, 4), "10  ") << f.paneLine(0); });
  f.run("");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(f.notices.messages, std::vector<MessageCode>{msg::WriteError});
  EXPECT_EQ(f.file.read(), bytesOf({10, 20}));
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

bool screenShows(const test::StructureFixture& f, const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (f.fake.row(r).find(text) != std::string::npos) return true;
  return false;
}

// Another process shortens the file while the structure is shown: an edit
// of a field the file no longer holds must not lengthen the file again, and
// the view must lay the structure out over what the file now holds.
TEST(StructureEditor, AFileShortenedUnderTheViewIsNeverLengthenedByAnEdit) {
  struct Case {
    const char* name;
    const char* keysBeforeCut;
    const char* keysAfterCut;
  };
  const Case cases[] = {
      {"cut before the edit starts", "DOWN", "ENTER"},
      {"cut while the value is typed", "DOWN ENTER 7", "F9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructureFixture f({"/S", "U8 4 head", "U16 1 tail"}, bytesOf({1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(f.layOut());
    f.fake.keys(c.keysBeforeCut);
    f.look([&] { f.file.write(bytesOf({1, 2, 3, 4})); });
    f.fake.keys(c.keysAfterCut);
    f.run("ESCAPE");
    EXPECT_EQ(f.notices.messages, std::vector<MessageCode>{msg::FoundEndOfFile});
    EXPECT_EQ(f.file.read(), bytesOf({1, 2, 3, 4}));
    EXPECT_EQ(f.program.viewedFile().size(), 4u);
  }
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

// Edit and GoNum are lit only over a row that has elements; GoNum over a
// row of none asks for nothing.
TEST(StructureEditor, EditAndGoNumAreOffOverARowOfNoElements) {
  StructureFixture f({"/S", "n: U8 1 n", "U16 n none", "U8 1 after"}, bytesOf({0, 7}));
  ASSERT_TRUE(f.layOut());
  // A label in the colour of F4's, which is lit while there are rows.
  auto litLike4 = [&](int key) {
    return f.fake.cell(24, 2 + 8 * (key - 1)).attr == f.fake.cell(24, 2 + 8 * 3).attr;
  };
  std::vector<bool> edit, goNum;
  bool asked = true;
  for (int r = 0; r < 3; ++r) {
    f.look([&] { edit.push_back(litLike4(3)), goNum.push_back(litLike4(6)); });
    if (r == 1) {
      f.fake.keys("F6");
      f.look([&] { asked = screenShows(f, "limit:"); });
    }
    f.fake.keys("DOWN");
  }
  f.run("");
  EXPECT_EQ(edit, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(goNum, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(asked);
}

// Fields that end at the file's last byte: the edit stores exactly the
// field's bytes and the file keeps its length.
TEST(StructureEditor, FieldsAtTheVeryEndOfTheFileKeepItsLength) {
  struct Case {
    const char* field;
    std::size_t size;
    const char* keys;
  };
  const Case cases[] = {
      {"F80 1 f", 10, "ENTER 2 F9"},   {"F64 1 f", 8, "ENTER 2 F9"},
      {"T32 0 bits", 4, "ENTER 1 F9"}, {"P32 1 p", 4, "ENTER 1 F9"},
      {"M32 1 m", 4, "ENTER 1 F9"},    {"I32 2 pair", 8, "RIGHT ENTER 9 F9"},
      {"SC 3 z", 3, "ENTER x F9"},     {"SP 0 s", 3, "ENTER END x F9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<std::uint8_t> before(1 + c.size, 0x20);
    before[0] = 0x5A;
    if (std::string(c.field).rfind("SP", 0) == 0) before[1] = static_cast<std::uint8_t>(c.size - 1);
    StructureFixture f({"/S", "U8 1 lead", c.field}, before);
    ASSERT_TRUE(f.layOut());
    f.run("DOWN " + std::string(c.keys));
    const std::vector<std::uint8_t> after = f.file.read();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_TRUE(f.notices.messages.empty());
  }
}

// The newer types are edited as they are shown, their bytes written in
// place: a LEB128 number keeps the length of its field (padded with
// continuation bytes, as LEB128 allows), a GUID keeps its dashes and its
// mixed byte order, a UTF-16 text takes a character per code unit and keeps
// the units of the characters left alone.
TEST(StructureEditor, NewerTypesAreEditedInPlace) {
  struct Case {
    const char* name;
    const char* def;
    std::vector<std::uint8_t> before;
    const char* keys;
    std::vector<std::uint8_t> after;
  } const cases[] = {
      {"ULEB 128 to 5", "ULEB 1 n", bytesOf({0x80, 0x01}), "5 F9", bytesOf({0x85, 0x00})},
      {"ULEB to 300", "ULEB 1 n", bytesOf({0x80, 0x01}), "3 0 0 F9", bytesOf({0xAC, 0x02})},
      {"ULEB one byte", "ULEB 1 n", bytesOf({0x05}), "1 2 7 F9", bytesOf({0x7F})},
      {"SLEB to -1", "SLEB 1 n", bytesOf({0x02}), "- 1 F9", bytesOf({0x7F})},
      {"SLEB to -200", "SLEB 1 n", bytesOf({0x80, 0x01}), "- 2 0 0 F9", bytesOf({0xB8, 0x7E})},
      {"SLEB to 64 in two", "SLEB 1 n", bytesOf({0x80, 0x01}), "6 4 F9", bytesOf({0xC0, 0x00})},
      {"GUID first digits", "GUID 1 id",
       bytesOf({0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E,
                0xC9, 0x3B}),
       "ENTER 1 2 F9",
       bytesOf({0x28, 0x73, 0x2A, 0x12, 0x1F, 0xF8, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E,
                0xC9, 0x3B})},
      {"GUID dash jumps, digits land behind a dash", "GUID 1 id",
       bytesOf({0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E,
                0xC9, 0x3B}),
       "ENTER - 9 END 0 0 0 0 0 0 0 0 0 F9",
       bytesOf({0x28, 0x73, 0x2A, 0xC1, 0x1F, 0x98, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E,
                0xC9, 0x3B})},
      {"UTF16 typed over", "UTF16 3 name", bytesOf({'E', 0, 'F', 0, 'I', 0}), "ENTER x F9",
       bytesOf({'x', 0, 'F', 0, 'I', 0})},
      {"UTF16 keeps a unit left alone", "UTF16 2 name", bytesOf({0x00, 0x4E, 'B', 0}),
       "ENTER RIGHT z F9", bytesOf({0x00, 0x4E, 'z', 0})},
      {"UTF16BE typed over", "UTF16BE 2 name", bytesOf({0, 'A', 0, 'B'}), "ENTER END q F9",
       bytesOf({0, 'A', 0, 'q'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> before = c.before, after = c.after;
    before.push_back(0xEE);
    after.push_back(0xEE);
    StructureFixture f({"/S", c.def}, before);
    f.program.viewedFile().file.setJournal(&f.program.undo());
    ASSERT_TRUE(f.layOut());
    f.run(c.keys);
    EXPECT_EQ(f.file.read(), after);
    EXPECT_TRUE(f.notices.messages.empty());
    f.fake.keys("0x001A");  // Ctrl-Z: the bytes as they were
    f.run("");
    EXPECT_EQ(f.file.read(), before);
  }
}

// A LEB128 number that needs more bytes than its field has, or a signed
// one beyond its field's range, is refused with a word; the file keeps its
// bytes.
TEST(StructureEditor, ALeb128NumberLongerThanItsFieldIsRefused) {
  struct Case {
    const char* def;
    std::vector<std::uint8_t> before;
    const char* keys;
  } const cases[] = {
      {"ULEB 1 n", bytesOf({0x80, 0x01}), "1 6 3 8 4 F9"},  // 2^14 needs three bytes
      {"ULEB 1 n", bytesOf({0x05}), "1 2 8 F9"},
      {"SLEB 1 n", bytesOf({0x02}), "6 4 F9"},  // one byte holds -64 to 63
      {"SLEB 1 n", bytesOf({0x02}), "- 6 5 F9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::vector<std::uint8_t> bytes = c.before;
    bytes.push_back(0xEE);
    StructureFixture f({"/S", c.def}, bytes);
    ASSERT_TRUE(f.layOut());
    f.fake.keys(c.keys);
    bool shown = false;
    f.look([&] { shown = f.fake.screenText().find("Value out of range") != std::string::npos; });
    f.run("ENTER");
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.file.read(), bytes);
  }
}

}  // namespace
}  // namespace bwx
