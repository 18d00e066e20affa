/*
 * Holds the data types as constant rows and finds a row by its keyword. The position findType
 * returns is the type number, which dataType takes to reach the size and flags again. Rows and the
 * TypeNumber enumeration must therefore keep the same order.
 */
#include "definitions/type_table.h"

namespace bwx {

namespace {
using namespace typeflag;
constexpr std::uint16_t kChar = labelable | characterDisplay;
constexpr std::uint16_t kSigned = labelable | signedNumber;
}  // namespace

// Sizes are in bytes. Rows such as W and U16 differ in keyword alone but have their own numbers. A
// new row needs its TypeNumber and a higher kTypeCount; with too few rows the array would still
// compile, its tail filled with zeros.
const std::array<DataType, kTypeCount> kDataTypes = {{
    {"C", 1, kChar},
    {"B", 1, labelable},
    {"W", 2, labelable},
    {"D", 4, labelable},
    {"I8", 1, kSigned},
    {"I16", 2, kSigned},
    {"I32", 4, kSigned},
    {"U8", 1, labelable},
    {"U16", 2, labelable},
    {"U32", 4, labelable},
    {"T8", 1, splitField},
    {"T16", 2, splitField},
    {"T32", 4, splitField},
    {"P32", 4, 0},
    {"SP", 1, lengthPrefixed | characterDisplay},
    {"SC", 1, zeroTerminated | characterDisplay},
    {"*", 1, embedStructure},
    {".", 1, offsetDirective | toAbsolute},
    {"+", 1, offsetDirective | skipForward},
    {"-", 1, offsetDirective | stepBack},
    {"F32", 4, 0},
    {"F64", 8, 0},
    {"F80", 10, 0},
    {"M8", 1, 0},
    {"M16", 2, 0},
    {"M32", 4, 0},
    {"TD", 4, 0},
    {"TU", 4, 0},
    {"R", 1, remarkRow},
    {"WBE", 2, labelable | bigEndian},
    {"DBE", 4, labelable | bigEndian},
    {"I16BE", 2, kSigned | bigEndian},
    {"I32BE", 4, kSigned | bigEndian},
    {"U16BE", 2, labelable | bigEndian},
    {"U32BE", 4, labelable | bigEndian},
    {"T16BE", 2, splitField | bigEndian},
    {"T32BE", 4, splitField | bigEndian},
    {"F32BE", 4, bigEndian},
    {"F64BE", 8, bigEndian},
    {"TUBE", 4, bigEndian},
    {"P32BE", 4, bigEndian},
    {"Q", 8, labelable},
    {"I64", 8, kSigned},
    {"U64", 8, labelable},
    {"QBE", 8, labelable | bigEndian},
    {"I64BE", 8, kSigned | bigEndian},
    {"U64BE", 8, labelable | bigEndian},
    {"TU64", 8, 0},
    {"TU64BE", 8, bigEndian},
}};

int findType(std::string_view keyword) {
  if (keyword.empty() || keyword.size() > kKeywordMax) return -1;
  for (int i = kTypeCount - 1; i >= 0; --i) {
    std::string_view k = kDataTypes[i].name();
    // Lengths must agree, so "TU" cannot match the start of "TU64".
    if (k.size() != keyword.size()) continue;
    bool same = true;
    for (std::size_t j = 0; j < k.size() && same; ++j) {
      char c = keyword[j];
      // Only the caller's letters are raised, so table keywords must be upper case: "tu64be" finds
      // row 48.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == k[j];
    }
    if (same) return i;
  }
  return -1;
}

}  // namespace bwx
