// The setting keywords the README and the sample file document reach the
// settings they name, through a whole start-up with the file beside the
// program.

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../core/program_runner.h"
#include "config/ini_settings.h"
#include "core/settings_table.h"

namespace bwx {
namespace {

// Uses a whole run rather than applyIniLine, so that finding the file, reading it and handing the
// values on to the views are covered together.
TEST(IniKeywords, TheDocumentedKeywordsTakeEffectAtStartUp) {
  test::ProgramRun run;
  run.dir.write("bwx.INI", test::crlf({"[BwxIni 3.94]", "BEEP = OFF", "STARTDUMPMODE = HEX",
                                       "HEXSHOWOFFSET = ON", "DEFFILETESTMODE = ON",
                                       "STRUCTUREOFFSETTYPE = OFFSETLOCAL",
                                       "MENUSHOWHIDDENSTRUCTURE = ON", "DUMPWIDTH = 16"}));
  // The starting values are the opposite of what is expected, so a callback that never ran cannot
  // pass.
  ViewMode startMode = ViewMode::Quit;
  bool testMode = false, showHidden = false;
  // Runs when the program first waits for a key. An error box would wait before the first view
  // does, and would then take the F10 meant for that view.
  run.fake.call([&] {
    startMode = run.program.modes().currentMode;
    testMode = run.program.defText().testMode;
    showHidden = run.program.defText().menu.showHidden;
  });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  // No error box was shown: the run went straight to the first view.
  EXPECT_EQ(startMode, ViewMode::HexDump);
  const ProgramState& p = run.program.state();
  EXPECT_FALSE(p.console.keyboard.beepOn);
  EXPECT_NE(p.hexView.showOffsets, 0);
  EXPECT_TRUE(testMode);
  // The word OFFSETLOCAL is stored as the number 2.
  EXPECT_EQ(p.settings.structureOffsets, 2);
  EXPECT_TRUE(showHidden);
  EXPECT_EQ(p.dump.lineWidth, 16u);
}

// Gives the sample line by line without line ends; getline takes off the LF and the CR is dropped
// here, so the file may have either kind of line end.
std::vector<std::string> sampleLines() {
  std::istringstream in(test::readFile(BWX_SOURCE_DIR "/data/bwx.INI.sample"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// A setting line of the sample: ";KEYWORD = default ; range: meaning".
bool isSettingLine(const std::string& l) {
  // The letter must follow the semicolon directly, so "; some text" stays a plain comment. The
  // size is tested first because l[1] is read, and the cast is needed because isalpha is undefined
  // for negative char values.
  return l.size() > 1 && l[0] == ';' && std::isalpha(static_cast<unsigned char>(l[1]));
}

// Expects a line that isSettingLine accepted, as it skips the first character without looking at
// it. For ";BEEP = ON" the loop stops at the space, index 5, and substr(1, 4) gives BEEP.
std::string keywordOf(const std::string& settingLine) {
  std::size_t end = 1;
  while (end < settingLine.size() && std::isalnum(static_cast<unsigned char>(settingLine[end])))
    ++end;
  return settingLine.substr(1, end - 1);
}

TEST(IniKeywords, TheSampleNamesEveryRowInOrderWithItsKeyword) {
  FakePlatform fake;
  ProgramState program(fake);
  const std::vector<IniSetting> table = iniSettingTable(program);
  ASSERT_EQ(table.size(), 69u);
  const std::vector<std::string> lines = sampleLines();
  // Stops the test here if nothing was read, since lines[0] is used next.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "[BwxIni 3.94]");
  std::size_t row = 0;
  for (const std::string& l : lines) {
    if (!isSettingLine(l)) continue;
    // Guards the table access when the sample has more setting lines than the table has rows; the
    // check after the loop finds the opposite case.
    ASSERT_LT(row, table.size()) << l;
    std::string upper = keywordOf(l);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const IniSetting& r = table[row];
    // The sample writes the readable name where a row has one.
    EXPECT_EQ(upper, r.readable.empty() ? r.keyword.text : r.readable) << "row " << row;
    // The stored hash has to agree with the text of its keyword, because lines are matched against
    // both.
    EXPECT_EQ(keywordHash(r.keyword.text), r.keyword.hash) << "row " << row;
    ++row;
  }
  EXPECT_EQ(row, table.size());
}

// Removing every ";" in front of a setting gives a file that is read without
// a single error and leaves the program as it is without a file: the
// defaults the sample shows are the defaults.
TEST(IniKeywords, TheWholeSampleUncommentedIsAcceptedAndChangesNothing) {
  std::vector<std::string> uncommented;
  // Only the first semicolon goes: ";BEEP = ON ; meaning" becomes "BEEP = ON ; meaning", where the
  // second one still starts a comment.
  for (const std::string& l : sampleLines())
    uncommented.push_back(isSettingLine(l) ? l.substr(1) : l);
  // Each run has a directory and a state of its own, so the plain one starts without an
  // initialisation file.
  test::ProgramRun plain, sample;
  sample.dir.write("bwx.INI", test::crlf(uncommented));
  std::string shown;
  // Queued before F10, so the screen is copied at the first wait for a key, when an error box
  // would still be open.
  sample.fake.call([&] { shown = sample.screen(); });
  for (test::ProgramRun* r : {&plain, &sample}) r->fake.keys("F10");
  ASSERT_EQ(plain.run(), 0);
  ASSERT_EQ(sample.run(), 0);
  EXPECT_EQ(shown.find("Error on line"), std::string::npos) << shown;
  EXPECT_TRUE(sample.fake.scriptDone());

  // Compared field by field after both runs have ended in the same way, so a default that is wrong
  // in the sample shows up as the field it belongs to.
  const ProgramState &a = plain.program.state(), &b = sample.program.state();
  EXPECT_EQ(a.console.keyboard.beepOn, b.console.keyboard.beepOn);
  EXPECT_EQ(a.modes.currentMode, b.modes.currentMode);
  EXPECT_EQ(a.asciiView.showOffsets, b.asciiView.showOffsets);
  EXPECT_EQ(a.hexView.showOffsets, b.hexView.showOffsets);
  EXPECT_EQ(a.defText.testMode, b.defText.testMode);
  EXPECT_EQ(a.settings.structureOffsets, b.settings.structureOffsets);
  EXPECT_EQ(a.settings.showHidden, b.settings.showHidden);
  EXPECT_EQ(a.settings.captionWidth, b.settings.captionWidth);
  EXPECT_EQ(a.dump.lineWidth, b.dump.lineWidth);
  for (int m = 0; m < 5; ++m) {
    const Pane &pa = a.layout.panes[m], &pb = b.layout.panes[m];
    EXPECT_EQ(pa.height, pb.height) << "pane " << m;
    EXPECT_EQ(pa.colours, pb.colours) << "pane " << m;
  }
  EXPECT_EQ(a.console.colours.attr, b.console.colours.attr);
  EXPECT_EQ(a.mapColours.cls, b.mapColours.cls);
  EXPECT_EQ(a.mapColours.cursor, b.mapColours.cursor);
  EXPECT_EQ(a.mapColours.legend, b.mapColours.legend);
  EXPECT_EQ(a.compareColours.differs, b.compareColours.differs);
  EXPECT_EQ(a.compareColours.oneSide, b.compareColours.oneSide);
}

// Each keyword the README's settings table names, and each value word, is
// one the program knows.
TEST(IniKeywords, TheReadmeTableNamesOnlyKnownKeywordsAndAllOfThem) {
  FakePlatform fake;
  ProgramState program(fake);
  const std::vector<IniSetting> table = iniSettingTable(program);
  const std::string readme = test::readFile(BWX_SOURCE_DIR "/README.md");
  const std::size_t from = readme.find("### Settings");
  ASSERT_NE(from, std::string::npos);
  // The section ends at the next second-level heading; "\n## " does not match a "### " heading
  // because of the space. If no such heading follows, find gives npos and substr takes the rest.
  const std::string section = readme.substr(from, readme.find("\n## ", from) - from);
  std::vector<bool> named(table.size(), false);
  // Matches words of two or more capitals and digits in backquotes, which leaves out file names
  // and numbers. The iterator refers to both this object and the section text, so neither may be a
  // temporary.
  const std::regex word("`([A-Z][A-Z0-9]+)`");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), word);
       it != std::sregex_iterator(); ++it) {
    const std::string w = (*it)[1];
    const std::uint16_t h = keywordHash(w);
    bool known = false;
    for (std::size_t r = 0; r < table.size(); ++r) {
      // Only a keyword or readable name marks its row as named. A value word such as ON makes the
      // word known without marking anything. The loop does not stop at a hit, so every row the
      // word fits is marked.
      if (table[r].keyword.hash == h || w == table[r].readable) known = named[r] = true;
      for (const IniWord& v : table[r].words) known = known || v.name.hash == h;
    }
    EXPECT_TRUE(known) << w;
  }
  // The reverse direction: a row the table in the README leaves out fails here.
  for (std::size_t r = 0; r < table.size(); ++r) EXPECT_TRUE(named[r]) << "row " << r;
}

}  // namespace
}  // namespace bwx
