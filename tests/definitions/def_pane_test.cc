// The definition pane as the dump view shows it below the dump.

#include <gtest/gtest.h>

#include "../core/program_runner.h"

namespace bwx {
namespace {

int rowContaining(const FakePlatform& fake, const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (fake.row(r).find(text) != std::string::npos) return r;
  return -1;
}

TEST(DefinitionPane, ShowsTheTextWithTabsExpandedAndTheCurrentLineInItsColour) {
  test::ProgramRun run;
  const std::string def =
      run.dir.write("mine.DEF", test::crlf({"BWX 3.10", "/Header", "U8\t1\tVersion"}));
  const std::string file = run.dir.write("data.bin", std::string("\x01\x02", 2));
  int title = -1;
  std::string first, second, sides;
  ScreenAttribute currentAttr = 0, otherAttr = 0;
  run.fake.call([&] {
    title = rowContaining(run.fake, "[" + def + "]");
    if (title < 0) return;
    first = run.fake.row(title + 1);
    second = run.fake.row(title + 3);
    sides = run.fake.row(title);
    currentAttr = run.fake.cell(title + 1, 0).attr;
    otherAttr = run.fake.cell(title + 2, 0).attr;
  });
  run.fake.keys("F10");
  ASSERT_EQ(run.run({file, def}), 0);
  ASSERT_GE(title, 0);
  EXPECT_EQ(first.rfind("BWX 3.10", 0), 0u);
  EXPECT_EQ(second.rfind("U8      1       Version", 0), 0u);
  // Length in bytes (each line with its two-byte end) and version on the left; line 1 of 3,
  // unchanged, on the right.
  EXPECT_EQ(sides.rfind("   33 3.10", 0), 0u) << sides;
  EXPECT_NE(sides.find("    1/3"), std::string::npos) << sides;
  EXPECT_NE(currentAttr, otherAttr);
}

}  // namespace
}  // namespace bwx
