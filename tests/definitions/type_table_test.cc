#include "definitions/type_table.h"

#include <gtest/gtest.h>

namespace bwx {
namespace {

using namespace typeflag;

TEST(TypeTable, RowsInTheirFixedOrder) {
  struct Row {
    const char* keyword;
    int size;
    std::uint16_t flags;
  };
  const Row rows[kTypeCount] = {
      {"C", 1, 0x0011},   {"B", 1, 0x0001},   {"W", 2, 0x0001},   {"D", 4, 0x0001},
      {"I8", 1, 0x0001},  {"I16", 2, 0x0001}, {"I32", 4, 0x0001}, {"U8", 1, 0x0001},
      {"U16", 2, 0x0001}, {"U32", 4, 0x0001}, {"T8", 1, 0x0002},  {"T16", 2, 0x0002},
      {"T32", 4, 0x0002}, {"P32", 4, 0x0000}, {"SP", 1, 0x0030},  {"SC", 1, 0x0050},
      {"*", 1, 0x1000},   {".", 1, 0x0300},   {"+", 1, 0x0500},   {"-", 1, 0x0900},
      {"F32", 4, 0},      {"F64", 8, 0},      {"F80", 10, 0},     {"M8", 1, 0},
      {"M16", 2, 0},      {"M32", 4, 0},      {"TD", 4, 0},       {"TU", 4, 0},
      {"R", 1, 0x0004},
  };
  for (int i = 0; i < kTypeCount; ++i) {
    SCOPED_TRACE(rows[i].keyword);
    EXPECT_EQ(kDataTypes[i].name(), rows[i].keyword);
    EXPECT_EQ(kDataTypes[i].size, rows[i].size);
    EXPECT_EQ(kDataTypes[i].flags, rows[i].flags);
    EXPECT_EQ(findType(rows[i].keyword), i);
  }
  EXPECT_EQ(kTypeTU, 27);
  EXPECT_EQ(kTypeR, kTypeCount - 1);
}

TEST(TypeTable, FindTypeIgnoresCaseAndRefusesOthers) {
  EXPECT_EQ(findType("i16"), kTypeI16);
  EXPECT_EQ(findType("sC"), kTypeSC);
  EXPECT_EQ(findType("r"), kTypeR);
  for (const char* bad : {"", "X", "U64", "I16 ", "U", "U160", "F3"}) {
    EXPECT_EQ(findType(bad), -1) << bad;
  }
  EXPECT_EQ(findType(std::string_view("C\0", 2)), -1);
}

}  // namespace
}  // namespace bwx
