// A structure laid out over the viewed file moves with its bytes when an
// insert or a delete in front of it shifts them, through the whole program.

#include <gtest/gtest.h>

#include <string>

#include "../core/program_runner.h"

namespace bwx {
namespace {

TEST(MoveFollow, TheLaidOutStructureMovesWithItsBytes) {
  test::ProgramRun r;
  std::string bytes;
  for (int i = 0; i < 32; ++i) bytes += static_cast<char>(i);
  const std::string file = r.dir.write("m.bin", bytes);
  r.dir.write("bwx.DEF", test::crlf({"BWX 3.10", "/Pair", "U16BE 1 word", "U8 1 byte"}));
  std::uint64_t afterInsert = 99, afterUndo = 99, afterDelete = 99;
  // Laid out at 4; two bytes inserted at 0 put it at 6; the undo back at 4.
  r.fake.keys("RIGHT RIGHT RIGHT RIGHT ENTER ENTER ALTF1 CTRLHOME INS '2' ENTER ENTER");
  r.fake.call([&] { afterInsert = r.program.structure().base; });
  r.fake.keys("ALTBACKSPACE");
  r.fake.call([&] { afterUndo = r.program.structure().base; });
  // Three bytes deleted at 1: from 4 it comes to 1.
  r.fake.keys("RIGHT DEL '3' ENTER");
  r.fake.call([&] { afterDelete = r.program.structure().base; });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_EQ(afterInsert, 6u);
  EXPECT_EQ(afterUndo, 4u);
  EXPECT_EQ(afterDelete, 1u);
}

}  // namespace
}  // namespace bwx
