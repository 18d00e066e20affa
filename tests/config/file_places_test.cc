// Where the program finds its settings and definitions: the user's own
// folder before the files installed beside the executable, and which file
// a run uses for each mix of files that exist.

#include "config/file_places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/temp_files.h"
#include "batch/batch.h"

namespace bwx {
namespace {

using test::crlf;
using test::TempDir;

TEST(FilePlaces, TheUsersFolderComesFromTheEnvironment) {
  struct Case {
    const char *xdg, *home;
    std::string folder;
  } cases[] = {
      {"/cfg", "/home/u", "/cfg/bwx"},
      {nullptr, "/home/u", "/home/u/.config/bwx"},
      {"", "/home/u", "/home/u/.config/bwx"},
      {"relative/cfg", "/home/u", "/home/u/.config/bwx"},  // not a folder of the user's
      {"/cfg", nullptr, "/cfg/bwx"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    const FilePlaces p = filePlacesFrom("/usr/lib/bwx/bwx", c.xdg, c.home);
    EXPECT_EQ(p.userFolder, c.folder)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    EXPECT_EQ(p.exePath, "/usr/lib/bwx/bwx");
  }
}

// A folder laid out as an installation: the executable's folder with the
// bundled files, the user's folder, and a current directory.
class Installation : public ::testing::Test {
 protected:
  Installation() {
    for (const char* d : {"lib", "home", "work"}) std::filesystem::create_directory(dir.file(d));
    places = FilePlaces{dir.file("lib/bwx"), dir.file("home")};
    if (::getcwd(previous, sizeof previous) == nullptr) previous[0] = 0;
    EXPECT_EQ(::chdir(dir.file("work").c_str()), 0);
  }
  ~Installation() override {
    if (previous[0] != 0) {
      EXPECT_EQ(::chdir(previous), 0);
    }
  }
  // A definition file with one structure, titled after where it is.
  void definitions(const std::string& where, const char* title) {
    dir.write(where, crlf({"BWX 3.10", std::string("/") + title, "U8 1 x"}));
  }
  // What --list prints with no definition file named.
  std::string listed() {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&data, &size);
    std::FILE* err = std::fopen("/dev/null", "w");
    BatchRequest rq;
    rq.action = BatchAction::List;
    const int status = runBatch(rq, places, out, err, GlyphSet::Ascii);
    std::fclose(out);
    std::fclose(err);
    std::string text = status == kBatchDone ? std::string(data, size) : "fault\n";
    std::free(data);
    return text;
  }

  TempDir dir;
  FilePlaces places;
  char previous[4096];
};

TEST_F(Installation, SettingsAreTheUsersWhenThere) {
  struct Case {
    bool own, bundled;
    const char* used;  // under the temporary folder
  } cases[] = {
      {true, true, "home/bwx.INI"},
      {true, false, "home/bwx.INI"},
      {false, true, "lib/bwx.INI"},
      {false, false, "lib/bwx.INI"},  // not there either: the defaults
  };
  for (const Case& c : cases) {
    for (const char* f : {"home/bwx.INI", "lib/bwx.INI"}) std::filesystem::remove(dir.file(f));
    if (c.own) dir.write("home/bwx.INI", "[BwxIni 3.94]\r\n");
    if (c.bundled) dir.write("lib/bwx.INI", "[BwxIni 3.94]\r\n");
    EXPECT_EQ(settingsFile(places), dir.file(c.used)) << c.own << c.bundled;
  }
  EXPECT_EQ(settingsFile(FilePlaces{dir.file("lib/bwx"), {}}), dir.file("lib/bwx.INI"));
}

TEST_F(Installation, DefinitionsAreFoundHereThenTheUsersThenTheBundled) {
  struct Case {
    bool here, own, bundled;
    const char* listed;
  } cases[] = {
      {true, true, true, "Here\n"},      {true, false, true, "Here\n"},
      {false, true, true, "Own\n"},      {false, true, false, "Own\n"},
      {false, false, true, "Bundled\n"}, {false, false, false, "fault\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.here << c.own << c.bundled);
    for (const char* f : {"work/BWX.DEF", "home/bwx.DEF", "lib/bwx.DEF"})
      std::filesystem::remove(dir.file(f));
    if (c.here) definitions("work/BWX.DEF", "Here");
    if (c.own) definitions("home/bwx.DEF", "Own");
    if (c.bundled) definitions("lib/bwx.DEF", "Bundled");
    EXPECT_EQ(listed(), c.listed);
  }
  const std::vector<std::string> order{"BWX.DEF", dir.file("home/bwx.DEF"),
                                       dir.file("lib/bwx.DEF")};
  EXPECT_EQ(definitionFiles(places), order);
  // Without a home there is no file of the user's to look for.
  EXPECT_EQ(definitionFiles(FilePlaces{dir.file("lib/bwx"), {}}),
            (std::vector<std::string>{"BWX.DEF", dir.file("lib/bwx.DEF")}));
}

}  // namespace
}  // namespace bwx
