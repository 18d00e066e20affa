#include "config/help_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../core/program_runner.h"
#include "config/help_file.h"
#include "core/program.h"
#include "platform/cell_renderer.h"

namespace bwx {
namespace {

using test::crlf;
using test::ProgramRun;
using test::TempDir;

const std::string kHelp = crlf({
    "[BwxHelp 3.94]",
    "[Hex dump] the hexadecimal dump",
    "F5     Go to an offset",
    "ctrlf7 Search again",
    "Press a key",
    "  [Other]  more",
    "[Other]",
    "The other section",
    "[End]",
});

// A program with its screen up and a help file beside its executable.
struct Helping {
  explicit Helping(const std::string& bytes = kHelp) : program(fake) {
    program.console().screen.consoleStart();
    program.help().path = dir.file("bwx.HLP");
    if (!bytes.empty()) dir.write("bwx.HLP", bytes);
  }
  // The screen rows that hold text, as the next key is read.
  void look(std::vector<std::string>& rows) {
    fake.call([this, &rows] {
      rows.clear();
      for (int r = 0; r < 25; ++r) rows.push_back(fake.row(r));
    });
  }
  bool shows(const std::vector<std::string>& rows, const std::string& text) const {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  TempDir dir;
  FakePlatform fake;
  Program program;
};

TEST(HelpWindow, ShowsTheSectionAndPushesTheChosenKey) {
  Helping h;
  std::vector<std::string> rows;
  h.look(rows);
  h.fake.keys("DOWN ENTER");
  h.program.help().show("[Hex dump]");
  EXPECT_TRUE(h.shows(rows, " Help "));
  EXPECT_TRUE(h.shows(rows, "[Hex dump]"));  // the bottom line
  EXPECT_TRUE(h.shows(rows, "F5     Go to an offset"));
  EXPECT_TRUE(h.shows(rows, "  [Other]  more"));
  EXPECT_FALSE(h.shows(rows, "The other section"));
  EXPECT_EQ(h.program.console().screen.windowCount(), 0);
  EXPECT_EQ(h.program.console().keyboard.nextEvent().key, key::CTRLF7);

  // Every request starts at the top again: Enter takes the first line.
  h.fake.keys("ENTER");
  h.program.help().show("[hex DUMP]");
  EXPECT_EQ(h.program.console().keyboard.nextEvent().key, key::F5);
  h.fake.keys("x");  // only one key was pushed
  EXPECT_EQ(h.program.console().keyboard.nextEvent().key, 'x');
}

TEST(HelpWindow, ALineWithoutAKeyBeepsAndEscapePushesNothing) {
  Helping h;
  h.fake.keys("DOWN DOWN ENTER");
  h.program.help().show("[Hex dump]");
  EXPECT_EQ(h.fake.bells(), 1);
  h.fake.keys("ESCAPE");
  h.program.help().show("[Hex dump]");
  h.fake.keys("x");  // nothing was pushed before it
  EXPECT_EQ(h.program.console().keyboard.nextEvent().key, 'x');
}

TEST(HelpWindow, ASectionReferenceOpensThatSection) {
  Helping h;
  std::vector<std::string> rows;
  h.fake.keys("END ENTER");
  h.look(rows);
  h.fake.keys("ESCAPE");
  h.program.help().show("[Hex dump]");
  EXPECT_TRUE(h.shows(rows, "The other section"));
  EXPECT_TRUE(h.shows(rows, "[Other]"));
  EXPECT_TRUE(h.fake.scriptDone());
}

TEST(HelpWindow, MissingSectionIsReportedWithItsName) {
  Helping h;
  std::vector<std::string> rows;
  h.look(rows);
  h.fake.keys("x");
  h.program.help().show("[Structure edit]");
  EXPECT_TRUE(h.shows(rows, "Section not found: [Structure edit]"));
  EXPECT_EQ(h.program.help().file.helpState, 1);  // only that request fails
}

TEST(HelpWindow, TheFirstAnswerAboutTheFileStaysForTheRun) {
  Helping missing("");
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> rows;
    missing.look(rows);
    missing.fake.keys("x");
    missing.program.help().show("[Hex dump]");
    EXPECT_TRUE(missing.shows(rows, "Helpfile is not available")) << i;
    missing.dir.write("bwx.HLP", kHelp);  // too late: help is not read again
  }

  Helping loaded;
  loaded.fake.keys("ESCAPE");
  loaded.program.help().show("[Hex dump]");
  std::filesystem::remove(loaded.dir.file("bwx.HLP"));
  loaded.fake.keys("ENTER");
  loaded.program.help().show("[Hex dump]");
  EXPECT_EQ(loaded.program.console().keyboard.nextEvent().key, key::F5);
}

TEST(HelpWindow, ControlBytesOfTheFileReachTheTerminalAsGlyphs) {
  Helping h(crlf({"[BwxHelp 3.94]", "[Hex dump]",
                  "A\x1b]2;title\x07\x9b"
                  "B",
                  "[End]"}));
  std::string out;
  h.fake.call([&] {
    CellRenderer renderer;
    renderer.resize(25, 80);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        const Cell cell = h.fake.cell(r, c);
        renderer.write(r, c, &cell, 1);
      }
    renderer.render(out);
  });
  h.fake.keys("ESCAPE");
  h.program.help().show("[Hex dump]");
  // The escape byte went out as the arrow glyph, the bell as a bullet and
  // 0x9B as the cent sign; none of them as itself.
  EXPECT_NE(out.find("A\u2190]2;title\u2022\u00a2B"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find("\x1b]"), std::string::npos);
}

// Alt-H in a view, then Enter on a line: the view carries out that key
// (here from the dump through the definition editor to the errors view).
TEST(HelpWindow, AltHInTheDumpViewRunsTheChosenKey) {
  ProgramRun r;
  r.dir.write("bwx.HLP",
              crlf({"[BwxHelp 3.94]", "[Ascii dump]", "Tab  Definition editor", "[DefFile]",
                    "Backspace  Errors view", "[Errors view]", "F10  Quit", "[End]"}));
  r.fake.keys("ALTH ENTER ALTH ENTER ALTH ENTER");
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.fake.scriptDone());
}

// F1 opens the help of whichever view or dialog is at hand, as Alt-H does;
// the structure menu's help runs its keys in the menu.
TEST(HelpWindow, F1ShowsTheHelpOfTheViewOrDialogAtHand) {
  struct Case {
    const char* reach;  // keys from the start to the view or dialog
    const char* key;
    const char* section;
    const char* leave;  // keys back out of it after the help is closed
  } cases[] = {
      {"", "F1", "[Ascii dump]", ""},
      {"BACKSPACE", "F1", "[Hex dump]", ""},
      {"TAB", "F1", "[DefFile]", ""},
      {"TAB BACKSPACE", "F1", "[Errors view]", ""},
      {"ENTER ENTER", "F1", "[Structure view]", ""},
      {"ENTER ENTER F3", "F1", "[Structure edit]", "ESCAPE"},
      {"ENTER", "F1", "[Structure menu]", "ESCAPE"},
      {"ENTER", "ALTH", "[Structure menu]", "ESCAPE"},
      {"TAB F2", "F1", "[Structure menu]", "ESCAPE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reach) + " " + c.key);
    ProgramRun r;
    r.dir.write("rec.bin", std::string("\x01\x02", 2));
    r.dir.write("bwx.DEF", crlf({"BWX 3.10", "/Rec", "U8 1 first", "U8 1 second"}));
    std::vector<std::string> help{"[BwxHelp 3.94]"};
    for (const char* s : {"[Ascii dump]", "[Hex dump]", "[DefFile]", "[Errors view]",
                          "[Structure view]", "[Structure edit]", "[Structure menu]"}) {
      help.push_back(s);
      help.push_back(std::string("  help of ") + s);
    }
    help.push_back("[End]");
    r.dir.write("bwx.HLP", crlf(help));
    std::string shown;
    r.fake.keys(c.reach);
    r.fake.keys(c.key);
    r.fake.call([&] { shown = r.screen(); });
    r.fake.keys(std::string("ESCAPE ") + c.leave + " F10");
    EXPECT_EQ(r.run({r.dir.file("rec.bin")}), 0);
    EXPECT_NE(shown.find(std::string("help of ") + c.section), std::string::npos) << shown;
    EXPECT_TRUE(r.fake.scriptDone());
  }
}

TEST(HelpWindow, TheStructureMenuRunsAKeyChosenInItsHelp) {
  ProgramRun r;
  r.dir.write("rec.bin", "x");
  r.dir.write("bwx.DEF", crlf({"BWX 3.10", "/Zeta", "U8 1 z", "/Alpha", "U8 1 a"}));
  r.dir.write("bwx.HLP",
              crlf({"[BwxHelp 3.94]", "[Structure menu]", "F3  Sort by title", "[End]"}));
  std::string menu;
  r.fake.keys("ENTER F1 ENTER");
  r.fake.call([&] { menu = r.screen(); });
  r.fake.keys("ESCAPE F10");
  EXPECT_EQ(r.run({r.dir.file("rec.bin")}), 0);
  EXPECT_NE(menu.find("(sorted by name)"), std::string::npos) << menu;
  EXPECT_LT(menu.find("Alpha"), menu.find("Zeta"));
}

// The help file that ships with the program: every view finds its
// section, every section fits, every key line names a real key and every
// section reference leads somewhere.
TEST(BundledHelpFile, ServesEveryView) {
  TempDir dir;
  FakePlatform fake;
  Console console(fake);
  HelpFile help;
  ASSERT_EQ(loadHelpFile(console, nullptr, BWX_SOURCE_DIR "/data/bwx.HLP", help), 1);
  std::vector<std::string> names{"[Structure edit]", std::string(kStructureMenuHelp)};
  for (ViewMode m : {ViewMode::AsciiDump, ViewMode::DefFile, ViewMode::StructureView,
                     ViewMode::HexDump, ViewMode::ErrorsView})
    names.emplace_back(helpSectionName(m));
  for (std::size_t n = 0; n < names.size(); ++n) {
    std::optional<std::size_t> k = findHelpSection(help, names[n]);
    ASSERT_TRUE(k) << names[n];
    HelpSectionLines s = helpSectionLines(help, *k);
    EXPECT_FALSE(s.tooMany) << names[n];
    ASSERT_FALSE(s.lines.empty()) << names[n];
    EXPECT_STRNE(s.lines.back(), "") << names[n] << " shows an empty last line";
    for (const char* line : s.lines) {
      EXPECT_LE(std::string_view(line).size(), 64u) << line;
      // Lines in the first column list keys; prose is indented.
      if (line[0] != ' ' && line[0] != '\0') {
        EXPECT_TRUE(helpLineKey(line)) << line;
        // One key a line, since choosing the line can run only one: no
        // later column is a key name padded out to a key column's width.
        const std::string_view l(line);
        for (std::size_t at = l.find("  "); at != std::string_view::npos; at = l.find("  ", at)) {
          at = l.find_first_not_of(' ', at);
          if (at == std::string_view::npos) break;
          const std::size_t wordEnd = std::min(l.find(' ', at), l.size());
          const std::size_t next = std::min(l.find_first_not_of(' ', wordEnd), l.size());
          EXPECT_FALSE(next - at >= 10 && helpLineKey(l.substr(at))) << line;
        }
      }
      const std::string ref = helpCrossReference(line);
      if (!helpLineKey(line) && !ref.empty() &&
          std::find(names.begin(), names.end(), ref) == names.end())
        names.push_back(ref);  // checked in its turn
    }
  }
  EXPECT_GT(names.size(), 6u);
}

}  // namespace
}  // namespace bwx
