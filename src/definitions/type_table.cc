#include "definitions/type_table.h"

namespace bwx {

namespace {
using namespace typeflag;
constexpr std::uint16_t kChar = labelable | characterDisplay;
}  // namespace

const std::array<DataType, kTypeCount> kDataTypes = {{
    {"C", 1, kChar},
    {"B", 1, labelable},
    {"W", 2, labelable},
    {"D", 4, labelable},
    {"I8", 1, labelable},
    {"I16", 2, labelable},
    {"I32", 4, labelable},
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
}};

int findType(std::string_view keyword) {
  if (keyword.empty() || keyword.size() > 3) return -1;
  for (int i = kTypeCount - 1; i >= 0; --i) {
    std::string_view k = kDataTypes[i].name();
    if (k.size() != keyword.size()) continue;
    bool same = true;
    for (std::size_t j = 0; j < k.size() && same; ++j) {
      char c = keyword[j];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == k[j];
    }
    if (same) return i;
  }
  return -1;
}

}  // namespace bwx
