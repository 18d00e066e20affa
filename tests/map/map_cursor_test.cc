// The map cursor's keys over a grid whose last row is short, and the texts
// of the title line.

#include "map/map_cursor.h"

#include <gtest/gtest.h>

namespace bwx {
namespace {

TEST(MapCursor, KeysMoveOverTheCellsAndStayOnThem) {
  const MapGrid grid{23, 5};  // rows of 5, the last one holding 3 cells (20..22)
  // Down from 18 stays put, as 23 is past the last cell. Page Down from 4 would reach 24, so it
  // stops at 19, the lowest cell in that column.
  struct Case {
    std::uint32_t from;
    KeyCode key;
    std::uint32_t to;
  } cases[] = {
      {0, key::RIGHT, 1},   {4, key::RIGHT, 5}, {22, key::RIGHT, 22}, {0, key::LEFT, 0},
      {5, key::LEFT, 4},    {7, key::DOWN, 12}, {17, key::DOWN, 22},  {18, key::DOWN, 18},
      {3, key::UP, 3},      {12, key::UP, 7},   {13, key::PGUP, 3},   {1, key::PGDOWN, 21},
      {4, key::PGDOWN, 19}, {13, key::HOME, 0}, {3, key::END, 22},    {9, key::CTRLEND, 22},
  };
  for (const Case& c : cases) {
    const std::optional<std::uint32_t> to = moveMapCursor(c.from, c.key, grid);
    ASSERT_TRUE(to) << c.from << " " << c.key;
    EXPECT_EQ(*to, c.to) << "from " << c.from << " key " << std::hex << c.key;
  }
  // No value comes back for a key that is no move or for an empty grid; a move blocked at an edge
  // returns the old cell.
  EXPECT_FALSE(moveMapCursor(3, key::F3, grid));
  EXPECT_FALSE(moveMapCursor(0, key::RIGHT, MapGrid{0, 5}));
}

TEST(MapCursor, SizesAndTitlesReadAsPeopleWriteThem) {
  // Exact multiples show no decimal; 2^40 / 1000 bytes is about 1.024 GiB, so it keeps its ".0".
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {{1, "1 byte"},
               {75, "75 bytes"},
               {1023, "1023 bytes"},
               {1024, "1 KiB"},
               {1536, "1.5 KiB"},
               {64 << 20, "64 MiB"},
               {(1ull << 40) / 1000, "1.0 GiB"},
               {123ull << 30, "123 GiB"}};
  for (const Case& c : cases) EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;

  FileMap map;
  // Cells of 2500 bytes: cell 1 runs from 2500 to 4999, last byte included.
  map.reset(mapGeometry(10000, 4));
  EXPECT_EQ(mapCellTitle(map, 1), "Map 0x000009C4-0x00001387  not yet mapped");
  ByteCounts text;
  // Two values in equal shares give 1 bit per byte.
  text.addRun('a', 1250);
  text.addRun('b', 1250);
  map.setCell(3, text);
  EXPECT_EQ(mapCellTitle(map, 3), "Map 0x00001D4C-0x0000270F  text  1.0 bits/byte");
  // Offsets this large take 16 digits; 40 characters stop just short of the final F.
  map.reset(mapGeometry(1ull << 40, 4));
  EXPECT_EQ(mapCellTitle(map, 3).substr(0, 40), "Map 0x000000C000000000-0x000000FFFFFFFFF");
}

}  // namespace
}  // namespace bwx
