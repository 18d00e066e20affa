/*
 * Checks that exeSiblingName swaps a trailing ".exe" in any letter case for the given extension
 * and otherwise appends it.
 */
#include "base/sibling_name.h"

#include <gtest/gtest.h>

namespace bwx {
namespace {

TEST(ExeSiblingName, ReplacesExeOrAppends) {
  struct Case {
    const char *path, *ext, *want;
  };
  // The near misses matter most: ".exe" in a directory name, ".ex", and "exe" without a dot must
  // all stay.
  for (Case c : {Case{"/usr/lib/bwx/bwx", ".INI", "/usr/lib/bwx/bwx.INI"},
                 Case{"C:\\TOOLS\\BWX.EXE", ".HLP", "C:\\TOOLS\\BWX.HLP"},
                 Case{"tools/viewer.exe", ".DEF", "tools/viewer.DEF"},
                 Case{"bwx.eXe", ".INI", "bwx.INI"}, Case{"/a.exe/bwx", ".INI", "/a.exe/bwx.INI"},
                 Case{"/opt/a.b/bwx", ".DEF", "/opt/a.b/bwx.DEF"},
                 Case{"bwx.ex", ".INI", "bwx.ex.INI"}, Case{"bwxexe", ".INI", "bwxexe.INI"},
                 Case{"EXE", ".DEF", "EXE.DEF"}, Case{".EXE", ".DEF", ".DEF"}}) {
    EXPECT_EQ(exeSiblingName(c.path, c.ext), c.want) << c.path;
  }
}

}  // namespace
}  // namespace bwx
