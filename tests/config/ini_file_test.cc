/*
 * Checks how an initialisation file becomes program settings, from the hash of one keyword up to a
 * whole start-up. iniSettingTable gives rows that store into the ProgramState they were made from;
 * the tests feed those rows single lines through applyIniLine or files through readIniFile, then
 * look at the fields behind them. Errors in a file appear in a box that waits for a key, so a test
 * that expects one needs a started screen and a key scripted before the file is read, which
 * Reading provides.
 */
#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../core/program_runner.h"
#include "config/ini_settings.h"
#include "core/program.h"
#include "core/settings_table.h"

namespace bwx {
namespace {

using test::crlf;
using test::ProgramRun;
using test::TempDir;

// The hashes are pinned as numbers because a line can find its row by hash alone, so a changed
// function would send keywords to other rows or to none. In ON the first letter, 0x4F, is the low
// byte and the second, 0x4E, the high byte.
TEST(KeywordHash, KnownValues) {
  struct Case {
    const char* text;
    std::uint16_t hash;
  };
  for (Case c : {Case{"", 0}, Case{"ON", 0x4E4F}, Case{"OFF", 0xA361}, Case{"BEEP", 0x72E4},
                 Case{"HEX", 0x22FC}, Case{"DUMPWIDTH", 0x1762}, Case{"STRUCTURELINES", 0xE785},
                 Case{"COLORHELPTEXT", 0x5B28}}) {
    EXPECT_EQ(keywordHash(c.text), c.hash) << c.text;
  }
}

TEST(IniLine, ValuesSyntaxAndRanges) {
  struct Case {
    const char* line;
    IniError error;
    // -1 is the height before any line is applied, so it shows that a refused line stored nothing;
    // 0 could not show that, being a value a line may set.
    int dumpHeight;  // what the dump pane's configured height is afterwards
  };
  // A leading 0x means hexadecimal and a leading 0 octal: 0x14 is 16 + 4, 024 is 2 * 8 + 4, and 08
  // is a syntax error because 8 is no octal digit. 4294967297 is 2^32 + 1, which cut to 32 bits
  // would be 1 and pass the range check, so a value must be found too large before it is narrowed.
  const Case cases[] = {
      {"DUMPLINES=20", IniError::None, 20},
      {"DUMPLINES=0x14", IniError::None, 20},
      {"DUMPLINES=024", IniError::None, 20},  // octal
      {"dumplines = +7", IniError::None, 7},
      {"DumpLines=", IniError::None, 0},
      {"DUMPLINES=21", IniError::IllegalValue, -1},
      {"DUMPLINES=-1", IniError::IllegalValue, -1},
      {"DUMPLINES=4294967297", IniError::IllegalValue, -1},   // beyond 32 bits
      {"DUMPLINES=-4294967295", IniError::IllegalValue, -1},  // would wrap to 1
      {"DUMPLINES=20 x", IniError::SyntaxError, -1},
      {"DUMPLINES=08", IniError::SyntaxError, -1},
      {"DUMPLINES 20", IniError::SyntaxError, -1},
      {"DUMPLINE=20", IniError::InvalidKeyword, -1},
      {"=20", IniError::InvalidKeyword, -1},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    // A fresh state for each line keeps a height stored by one case from passing as the result of
    // the next.
    ProgramState p(fake);
    EXPECT_EQ(applyIniLine(iniSettingTable(p), c.line), c.error) << c.line;
    EXPECT_EQ(p.layout.configuredHeights[0], c.dumpHeight) << c.line;
  }
}

TEST(IniLine, WordSettings) {
  FakePlatform fake;
  ProgramState p(fake);
  const std::vector<IniSetting> table = iniSettingTable(p);
  EXPECT_EQ(applyIniLine(table, "BEEP=Off"), IniError::None);
  EXPECT_FALSE(p.console.keyboard.beepOn);
  // A word setting looks at the first word of the value only, whereas a number followed by more
  // text, such as "DUMPLINES=20 x", is a syntax error.
  EXPECT_EQ(applyIniLine(table, "beep = on please"), IniError::None);
  EXPECT_TRUE(p.console.keyboard.beepOn);
  EXPECT_EQ(applyIniLine(table, "BEEP=maybe"), IniError::IllegalValue);
  EXPECT_EQ(applyIniLine(table, "BEEP="), IniError::IllegalValue);
  // Both refused lines left the field as the last accepted line set it.
  EXPECT_TRUE(p.console.keyboard.beepOn);
  EXPECT_EQ(applyIniLine(table, "ASCIISHOWOFFSET=ON"), IniError::None);
  EXPECT_TRUE(p.asciiView.showOffsets);
  EXPECT_EQ(applyIniLine(table, "STARTDUMPMODE=hex"), IniError::None);
  EXPECT_EQ(p.modes.currentMode, ViewMode::HexDump);
  // ON is a word of other rows; a row accepts just its own words.
  EXPECT_EQ(applyIniLine(table, "STARTDUMPMODE=ON"), IniError::IllegalValue);
  EXPECT_EQ(p.modes.currentMode, ViewMode::HexDump);
}

// The readable name of a row and its old keyword set the same field; a
// wrong word next to them is still refused.
TEST(IniLine, ReadableNamesBesideTheOldKeywords) {
  struct Case {
    const char* line;
    int setting;  // which field the line sets (-1: none, an invalid keyword)
  };
  // These values double as indexes into the set array below, so the two must keep the same order.
  enum { AsciiHit, HexHit, KeyNumbers, KeyLabel, KeyLabelOff, Caption };
  const Case cases[] = {
      {"COLORASCIIHIT2598 = 0x21", AsciiHit},
      {"colorasciihit = 0x21", AsciiHit},
      {"COLORHEXHIT2598 = 0x21", HexHit},
      {"ColorHexHit = 0x21", HexHit},
      {"COLORFILLKEYNUMBERKEYS=0x21", KeyNumbers},
      {"COLORKEYNUMBERS=0x21", KeyNumbers},
      {"COLORFKEYNAMETEXT34=0x21", KeyLabel},
      {"COLORKEYLABEL=0x21", KeyLabel},
      {"COLORFKEYLABELOFFSHOWN4=0x21", KeyLabelOff},
      {"COLORKEYLABELOFF=0x21", KeyLabelOff},
      {"CAPTIONCHARSSHOWMAX = 33", Caption},
      {"CAPTIONWIDTH = 33", Caption},
      {"COLORASCIIHITS = 0x21", -1},
      {"CAPTIONWIDE = 33", -1},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    ProgramState p(fake);
    // Taken before the line is applied, to count afterwards how many colours differ.
    const Layout before = p.layout;
    const ColourRoles global = p.console.colours;
    const IniError e = applyIniLine(iniSettingTable(p), c.line);
    EXPECT_EQ(e, c.setting < 0 ? IniError::InvalidKeyword : IniError::None) << c.line;
    const int set[] = {p.layout.pane(ViewMode::AsciiDump).colour(PaneRole::Highlight),
                       p.layout.pane(ViewMode::HexDump).colour(PaneRole::Highlight),
                       p.console.colours[Role::KeyRuler],
                       p.console.colours[Role::KeyLabel],
                       p.console.colours[Role::KeyLabelOff],
                       p.settings.captionWidth};
    // Checked both ways: the field the line names has the new value and the other five do not.
    // This needs defaults that differ from 0x21 and 33.
    for (int f = 0; f < 6; ++f)
      EXPECT_EQ(set[f] == (f == Caption ? 33 : 0x21), f == c.setting) << c.line << " field " << f;
    // Nothing else moved.
    int others = 0;
    for (int m = 0; m < kViewCount; ++m)
      for (int slot = 0; slot < 7; ++slot)
        others += p.layout.panes[m].colours[slot] != before.panes[m].colours[slot];
    for (std::size_t role = 0; role < global.attr.size(); ++role)
      others += p.console.colours.attr[role] != global.attr[role];
    // The colour a line sets is itself part of the count, hence 1; the caption width is no colour
    // and a refused line stores nothing, hence 0.
    EXPECT_EQ(others, c.setting < 0 || c.setting == Caption ? 0 : 1) << c.line;
  }
}

// A keyword is matched by its text before its hash: a readable name wins
// over another row's keyword of the same hash, and a word that is no row's
// name still reaches the row of its hash.
TEST(IniLine, NamesAreMatchedBeforeHashes) {
  // The cases below mean something only while these three words share one hash, so the build stops
  // if the hash function ever separates them.
  static_assert(keywordHash("AAC") == keywordHash("CAB") &&
                keywordHash("CAB") == keywordHash("EAA"));
  std::uint32_t first = 0, second = 0;
  // AAC is the readable name of the second row and hashes like CAB, the keyword of the first.
  // "AAC=1" must therefore reach the second row by its text, while EAA, which is nobody's name,
  // falls through to the first row by hash.
  const std::vector<IniSetting> table = {
      {"CAB", {}, IniKind::Byte, 0, 255, {}, [&](std::uint32_t v) { first = v; }},
      {"SECONDROW", "AAC", IniKind::Byte, 0, 255, {}, [&](std::uint32_t v) { second = v; }},
  };
  struct Case {
    const char* line;
    std::uint32_t first, second;
  };
  for (const Case& c :
       {Case{"AAC=1", 0, 1}, Case{"CAB=2", 2, 0}, Case{"EAA=3", 3, 0}, Case{"secondrow=4", 0, 4}}) {
    first = second = 0;
    EXPECT_EQ(applyIniLine(table, c.line), IniError::None) << c.line;
    EXPECT_EQ(first, c.first) << c.line;
    EXPECT_EQ(second, c.second) << c.line;
  }
}

TEST(IniLine, ColourRowsReachTheirRoles) {
  FakePlatform fake;
  ProgramState p(fake);
  const std::vector<IniSetting> table = iniSettingTable(p);
  // A row added to or taken from the table has to be reflected here and in the sample file, whose
  // setting lines are matched to the rows one by one.
  ASSERT_EQ(table.size(), 69u);
  // Each colour row sets its own slot and nothing else.
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].kind != IniKind::Byte) continue;  // the colours are the byte rows
    // The snapshots are renewed for each row, since earlier rows have already left 0xA5 in their
    // slots. Two rows sharing a slot would show up too: the second would change nothing and count
    // 0.
    const Layout before = p.layout;
    const ColourRoles global = p.console.colours;
    const MapColours map = p.mapColours;
    const CompareColours compare = p.compareColours;
    // Storing directly passes by the parsing and range checks, which have tests of their own.
    table[row].store(0xA5);
    int changed = 0;
    for (int m = 0; m < kViewCount; ++m)
      for (int slot = 0; slot < 7; ++slot)
        changed += p.layout.panes[m].colours[slot] != before.panes[m].colours[slot];
    for (std::size_t role = 0; role < global.attr.size(); ++role)
      changed += p.console.colours.attr[role] != global.attr[role];
    for (std::size_t slot = 0; slot < map.cls.size(); ++slot)
      changed += p.mapColours.cls[slot] != map.cls[slot];
    changed += (p.mapColours.cursor != map.cursor) + (p.mapColours.legend != map.legend);
    const CompareColours& now = p.compareColours;
    changed += (now.text != compare.text) + (now.differs != compare.differs) +
               (now.oneSide != compare.oneSide) + (now.cursor != compare.cursor);
    EXPECT_EQ(changed, 1) << "row " << row;
  }
  EXPECT_EQ(p.layout.pane(ViewMode::StructureView).colour(PaneRole::Edit), 0xA5);
  // No row leads to this slot, so it keeps its default even after every colour row has stored
  // 0xA5.
  EXPECT_EQ(p.layout.pane(ViewMode::DefFile).colour(PaneRole::Block), 0x5E);  // not settable
  EXPECT_EQ(p.console.colours[Role::HelpSelected], 0xA5);
  EXPECT_EQ(p.mapColours.legend, 0xA5);
}

// A program with its screen up, to read an initialisation file into.
struct Reading {
  Reading() : program(fake) { program.console.screen.consoleStart(); }
  // The platform is declared before the program because the program is constructed on it.
  FakePlatform fake;
  ProgramState program;
  // Holds one entry per screen row with an error, not one per box: a box that lists two errors
  // adds two.
  std::vector<std::string> boxes;
  // Expects n message boxes; each is read off the screen and dismissed.
  void expectBoxes(int n) {
    // Call this before reading the file. Each round queues a look at the screen and then the key
    // that closes the box, in that order, because the box is gone once the key is taken.
    for (int i = 0; i < n; ++i) {
      fake.call([this] {
        for (int r = 0; r < 25; ++r)
          if (fake.row(r).find("Error on line") != std::string::npos) boxes.push_back(fake.row(r));
      });
      fake.keys("x");
    }
  }
};

TEST(IniFile, ErrorsAreReportedWithTheirLineNumbersAndSkipped) {
  TempDir dir;
  const std::string path =
      dir.write("bwx.INI", crlf({
                               "",
                               "[BwxIni 3.94] ; the signature may carry a comment",
                               "NOSUCHKEY=1",
                               "",
                               "DUMPLINES=21",
                               "; a comment line",
                               ":an empty line",
                               "DUMPWIDTH=16",
                               "COLORTITLE = 0x1E   ; with a comment",
                           }));
  Reading r;
  r.expectBoxes(1);  // both errors in one box
  readIniFile(r.program.console, path, iniSettingTable(r.program));
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_NE(r.boxes[0].find("Error on line 3 in ini-file: invalid keyword"), std::string::npos);
  EXPECT_NE(r.boxes[1].find("Error on line 5 in ini-file: illegal value"), std::string::npos);
  EXPECT_EQ(r.program.layout.configuredHeights[0], -1);
  EXPECT_EQ(r.program.dump.lineWidth, 16u);
  EXPECT_EQ(r.program.console.colours[Role::TitleLine], 0x1E);
  EXPECT_TRUE(r.fake.scriptDone());
}

TEST(IniFile, WrongSignatureAppliesNothing) {
  TempDir dir;
  const std::string path =
      dir.write("bwx.INI", crlf({"; comment first", "[bwxini 3.94]", "DUMPWIDTH=16"}));
  Reading r;
  r.expectBoxes(1);
  readIniFile(r.program.console, path, iniSettingTable(r.program));
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_NE(r.boxes[0].find("Error on line 2 in ini-file: invalid signature"), std::string::npos);
  EXPECT_EQ(r.program.dump.lineWidth, 0u);
}

TEST(IniFile, LineEndsAndTheLongLineLimit) {
  TempDir dir;
  // LF-only lines, a last line without an end, and a line too long for the
  // reader's buffer, which ends the reading there.
  const std::string longLine = "DUMPLINES=1" + std::string(4090, ' ');
  struct Case {
    std::string text;
    std::uint32_t width;
    std::int16_t height;
  };
  for (const Case& c :
       {Case{"[BwxIni 3.94]\nDUMPWIDTH=16\nDUMPLINES=3", 16, 3},
        Case{crlf({"[BwxIni 3.94]", "DUMPWIDTH=16", longLine, "DUMPLINES=3"}), 16, -1},
        Case{crlf({"[BwxIni 3.94]", longLine.substr(0, 4094), "DUMPWIDTH=16"}), 16, 1}}) {
    const std::string path = dir.write("bwx.INI", c.text);
    Reading r;
    // In the second case the width set before the long line stays, while neither the long line nor
    // DUMPLINES=3 after it is applied, so the height remains -1.
    readIniFile(r.program.console, path, iniSettingTable(r.program));
    EXPECT_EQ(r.program.dump.lineWidth, c.width);
    EXPECT_EQ(r.program.layout.configuredHeights[0], c.height);
  }
}

// A FIFO nobody writes to would hold the start-up for ever; like a file
// that is not there, it is passed over without a word.
TEST(IniFile, MissingFileOrFifoChangesNothing) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("bwx.INI").c_str(), 0600), 0);
  for (const std::string& path :
       {std::string("/nonexistent-bwx-test-dir/bwx.INI"), dir.file("bwx.INI")}) {
    Reading r;
    readIniFile(r.program.console, path, iniSettingTable(r.program));
    EXPECT_TRUE(r.program.console.keyboard.beepOn) << path;
    // These are the defaults, with no height configured for any of the three parts.
    EXPECT_EQ(r.program.layout.configuredHeights, (SplitHeights{-1, -1, -1})) << path;
    EXPECT_EQ(r.fake.writeCalls(), 0) << path;
  }
}

TEST(IniFile, StartUpReadsItBesideTheProgram) {
  ProgramRun r;
  r.dir.write("bwx.INI", crlf({"[BwxIni 3.94]", "STARTDUMPMODE=HEX", "BEEP=OFF", "COLORTITLE=0x1E",
                               "DUMPLINES=5", "STRUCTURELINES=5"}));
  // Starts as Quit so that the check below fails if the callback never ran.
  ViewMode first = ViewMode::Quit;
  r.fake.call([&] { first = r.program.modes().currentMode; });
  r.fake.keys("F10");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(first, ViewMode::HexDump);
  EXPECT_FALSE(r.program.console().keyboard.beepOn);
  EXPECT_EQ(r.fake.cell(0, 0).attr, 0x1E);
  EXPECT_EQ(r.program.layout().panes[1].height, 10);
  // The test sets neither path; the start-up derives both from the directory of the program.
  EXPECT_EQ(r.program.state().iniPath, r.dir.file("bwx.INI"));
  EXPECT_EQ(r.program.help().path, r.dir.file("bwx.HLP"));
}

}  // namespace
}  // namespace bwx
