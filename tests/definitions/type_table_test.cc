#include "types/type_table.h"

#include <gtest/gtest.h>

namespace bwx {
namespace {

using namespace typeflag;

TEST(TypeTable, RowsInTheirFixedOrder) {
  struct Row {
    const char* keyword;
    int size;
    std::uint32_t flags;
  };
  const Row rows[kTypeCount] = {
      {"C", 1, 0x0011},
      {"B", 1, 0x0001},
      {"W", 2, 0x0001},
      {"D", 4, 0x0001},
      {"I8", 1, 0x4001},
      {"I16", 2, 0x4001},
      {"I32", 4, 0x4001},
      {"U8", 1, 0x0001},
      {"U16", 2, 0x0001},
      {"U32", 4, 0x0001},
      {"T8", 1, 0x0002},
      {"T16", 2, 0x0002},
      {"T32", 4, 0x0002},
      {"P32", 4, 0x0000},
      {"SP", 1, 0x0030},
      {"SC", 1, 0x0050},
      {"*", 1, 0x1000},
      {".", 1, 0x0300},
      {"+", 1, 0x0500},
      {"-", 1, 0x0900},
      {"F32", 4, 0},
      {"F64", 8, 0},
      {"F80", 10, 0},
      {"M8", 1, 0},
      {"M16", 2, 0},
      {"M32", 4, 0},
      {"TD", 4, 0},
      {"TU", 4, 0},
      {"R", 1, 0x0004},
      // The big-endian twins and the 64-bit types follow, so that the
      // older rows keep their numbers.
      {"WBE", 2, 0x2001},
      {"DBE", 4, 0x2001},
      {"I16BE", 2, 0x6001},
      {"I32BE", 4, 0x6001},
      {"U16BE", 2, 0x2001},
      {"U32BE", 4, 0x2001},
      {"T16BE", 2, 0x2002},
      {"T32BE", 4, 0x2002},
      {"F32BE", 4, 0x2000},
      {"F64BE", 8, 0x2000},
      {"TUBE", 4, 0x2000},
      {"P32BE", 4, 0x2000},
      {"Q", 8, 0x0001},
      {"I64", 8, 0x4001},
      {"U64", 8, 0x0001},
      {"QBE", 8, 0x2001},
      {"I64BE", 8, 0x6001},
      {"U64BE", 8, 0x2001},
      {"TU64", 8, 0x0000},
      {"TU64BE", 8, 0x2000},
      // The types real formats keep: AIFF's big-endian 80-bit float,
      // LEB128 numbers, numbers written as digits, GUIDs, UTF-16 text, and
      // the row type of links.
      {"F80BE", 10, 0x2000},
      {"ULEB", 1, 0x10001},
      {"SLEB", 1, 0x14001},
      {"DEC", 1, 0x20011},
      {"OCT", 1, 0x20011},
      {"HEX", 1, 0x20011},
      {"GUID", 16, 0},
      {"UTF16", 2, 0x0010},
      {"UTF16BE", 2, 0x2010},
      {"LINK", 1, 0x40004},
  };
  for (int i = 0; i < kTypeCount; ++i) {
    SCOPED_TRACE(rows[i].keyword);
    EXPECT_EQ(kDataTypes[i].name(), rows[i].keyword);
    EXPECT_EQ(kDataTypes[i].size, rows[i].size);
    EXPECT_EQ(kDataTypes[i].flags, rows[i].flags);
    EXPECT_EQ(findType(rows[i].keyword), i);
  }
  EXPECT_EQ(kTypeTU, 27);
  EXPECT_EQ(kTypeR, 28);
}

TEST(TypeTable, FindTypeIgnoresCaseAndRefusesOthers) {
  EXPECT_EQ(findType("i16"), kTypeI16);
  EXPECT_EQ(findType("sC"), kTypeSC);
  EXPECT_EQ(findType("r"), kTypeR);
  EXPECT_EQ(findType("u16be"), kTypeU16BE);
  EXPECT_EQ(findType("tu64Be"), kTypeTU64BE);
  // No twin where the byte order means nothing or is the file's own.
  for (const char* bad : {"", "X", "I16 ", "U", "U160", "F3", "U8BE", "BBE", "M16BE", "F80B",
                          "SCBE", "TDBE", "T8BE", "RBE", "U16B", "U16BEX", "U128", "BE"}) {
    EXPECT_EQ(findType(bad), -1) << bad;
  }
  EXPECT_EQ(findType(std::string_view("C\0", 2)), -1);
}

// Under a big-endian ORDER each number type reads as its twin; bytes,
// characters and the big-endian types themselves stay as they are.
TEST(TypeTable, BigEndianTwinKeepsSizeAndReadsTheOtherOrder) {
  for (int t = 0; t < kTypeCount; ++t) {
    const int twin = bigEndianTwin(t);
    SCOPED_TRACE(kDataTypes[t].name());
    EXPECT_EQ(kDataTypes[twin].size, kDataTypes[t].size);
    EXPECT_EQ(kDataTypes[twin].flags & ~bigEndian, kDataTypes[t].flags & ~bigEndian);
    if (twin != t) {
      EXPECT_TRUE(kDataTypes[twin].has(bigEndian));
    }
    EXPECT_EQ(bigEndianTwin(twin), twin);
  }
  EXPECT_EQ(bigEndianTwin(kTypeU32), kTypeU32BE);
  EXPECT_EQ(bigEndianTwin(kTypeF80), kTypeF80BE);
  EXPECT_EQ(bigEndianTwin(kTypeM32), kTypeM32);
  EXPECT_EQ(bigEndianTwin(kTypeU8), kTypeU8);
}

}  // namespace
}  // namespace bwx
