/*
 * Defines the table that says how each data type is sized, shown, edited and stored, plus two
 * lookups around it. A keyword goes through findType to a row index, and that index is the type
 * number that dataType() and bigEndianTwin() take. Row order therefore has to match the TypeNumber
 * enum exactly: a row inserted in the middle without its enumerator would shift the meaning of
 * those behind it.
 */
#include "types/type_table.h"

#include "types/value_format.h"
#include "types/value_input.h"

namespace bwx {

namespace {
using namespace typeflag;
// Sixteen bits hold these shared flag sets. Where a row adds a flag from 0x10000 up, as in kChar |
// textNumber, that flag's 32-bit type widens the result to fit DataType::flags.
constexpr std::uint16_t kChar = labelable | characterDisplay;
constexpr std::uint16_t kSigned = labelable | signedNumber;
}  // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// array would be local to this file. Number widths include at least one separating blank: "-32768"
// takes 6 columns, so I16 has 7, while character types take 1 and stand side by side. In the
// big-endian rows the number given to formatReversed equals the row's size, and the two must
// change together. ULEB and SLEB have key and store routines but no formatter, so callers test
// each pointer before use. If kTypeCount exceeded the rows listed, the rest would be zeroed rows
// with empty keywords.
const std::array<DataType, kTypeCount> kDataTypes = {{
    {"C", 1, kChar, 1, formatChar, acceptAnyCharacter, nullptr},
    {"B", 1, labelable, 3, formatHexValue<1>, acceptHex, storeHexNumber},
    {"W", 2, labelable, 5, formatHexValue<2>, acceptHex, storeHexNumber},
    {"D", 4, labelable, 9, formatHexValue<4>, acceptHex, storeHexNumber},
    {"I8", 1, kSigned, 5, formatSigned<1>, acceptSigned, storeSigned},
    {"I16", 2, kSigned, 7, formatSigned<2>, acceptSigned, storeSigned},
    {"I32", 4, kSigned, 12, formatSigned<4>, acceptSigned, storeSigned},
    {"U8", 1, labelable, 4, formatUnsigned<1>, acceptUnsigned, storeUnsigned},
    {"U16", 2, labelable, 6, formatUnsigned<2>, acceptUnsigned, storeUnsigned},
    {"U32", 4, labelable, 12, formatUnsigned<4>, acceptUnsigned, storeUnsigned},
    {"T8", 1, splitField, 1, formatSplitField<1>, acceptSplit, storeSplit},
    {"T16", 2, splitField, 1, formatSplitField<2>, acceptSplit, storeSplit},
    {"T32", 4, splitField, 1, formatSplitField<4>, acceptSplit, storeSplit},
    {"P32", 4, 0, 10, formatPointer, acceptPointer, storePointer},
    {"SP", 1, lengthPrefixed | characterDisplay, 1, formatChar, acceptAnyCharacter, nullptr},
    {"SC", 1, zeroTerminated | characterDisplay, 1, formatChar, acceptAnyCharacter, nullptr},
    {"*", 1, embedStructure, 1, nullptr, nullptr, nullptr},
    {".", 1, offsetDirective | toAbsolute, 1, nullptr, nullptr, nullptr},
    {"+", 1, offsetDirective | skipForward, 1, nullptr, nullptr, nullptr},
    {"-", 1, offsetDirective | stepBack, 1, nullptr, nullptr, nullptr},
    {"F32", 4, 0, 30, formatF32, acceptFloat, storeF32},
    {"F64", 8, 0, 30, formatF64, acceptFloat, storeF64},
    {"F80", 10, 0, 30, formatF80, acceptFloat, storeF80},
    {"M8", 1, 0, 3, formatHexBytes<1>, acceptHex, storeHexBytes},
    {"M16", 2, 0, 5, formatHexBytes<2>, acceptHex, storeHexBytes},
    {"M32", 4, 0, 9, formatHexBytes<4>, acceptHex, storeHexBytes},
    {"TD", 4, 0, 25, formatTD, nullptr, nullptr},
    {"TU", 4, 0, 25, formatTU, nullptr, nullptr},
    {"R", 1, remarkRow, 1, nullptr, nullptr, nullptr},
    {"WBE", 2, labelable | bigEndian, 5, formatReversed<formatHexValue<2>, 2>, acceptHex,
     storeReversed<storeHexNumber>},
    {"DBE", 4, labelable | bigEndian, 9, formatReversed<formatHexValue<4>, 4>, acceptHex,
     storeReversed<storeHexNumber>},
    {"I16BE", 2, kSigned | bigEndian, 7, formatReversed<formatSigned<2>, 2>, acceptSigned,
     storeReversed<storeSigned>},
    {"I32BE", 4, kSigned | bigEndian, 12, formatReversed<formatSigned<4>, 4>, acceptSigned,
     storeReversed<storeSigned>},
    {"U16BE", 2, labelable | bigEndian, 6, formatReversed<formatUnsigned<2>, 2>, acceptUnsigned,
     storeReversed<storeUnsigned>},
    {"U32BE", 4, labelable | bigEndian, 12, formatReversed<formatUnsigned<4>, 4>, acceptUnsigned,
     storeReversed<storeUnsigned>},
    {"T16BE", 2, splitField | bigEndian, 1, formatReversed<formatSplitField<2>, 2>, acceptSplit,
     storeReversed<storeSplit>},
    {"T32BE", 4, splitField | bigEndian, 1, formatReversed<formatSplitField<4>, 4>, acceptSplit,
     storeReversed<storeSplit>},
    {"F32BE", 4, bigEndian, 30, formatReversed<formatF32, 4>, acceptFloat, storeReversed<storeF32>},
    {"F64BE", 8, bigEndian, 30, formatReversed<formatF64, 8>, acceptFloat, storeReversed<storeF64>},
    {"TUBE", 4, bigEndian, 25, formatReversed<formatTU, 4>, nullptr, nullptr},
    {"P32BE", 4, bigEndian, 10, formatReversed<formatPointer, 4>, acceptPointer,
     storeReversed<storePointer>},
    {"Q", 8, labelable, 17, formatHexValue<8>, acceptHex, storeHexNumber},
    {"I64", 8, kSigned, 21, formatSigned<8>, acceptSigned, storeSigned},
    {"U64", 8, labelable, 21, formatUnsigned<8>, acceptUnsigned, storeUnsigned},
    {"QBE", 8, labelable | bigEndian, 17, formatReversed<formatHexValue<8>, 8>, acceptHex,
     storeReversed<storeHexNumber>},
    {"I64BE", 8, kSigned | bigEndian, 21, formatReversed<formatSigned<8>, 8>, acceptSigned,
     storeReversed<storeSigned>},
    {"U64BE", 8, labelable | bigEndian, 21, formatReversed<formatUnsigned<8>, 8>, acceptUnsigned,
     storeReversed<storeUnsigned>},
    {"TU64", 8, 0, 33, formatTU64, nullptr, nullptr},
    {"TU64BE", 8, bigEndian, 33, formatReversed<formatTU64, 8>, nullptr, nullptr},
    {"F80BE", 10, bigEndian, 30, formatReversed<formatF80, 10>, acceptFloat,
     storeReversed<storeF80>},
    {"ULEB", 1, labelable | variableLength, 21, nullptr, acceptUnsigned, storeUleb},
    {"SLEB", 1, kSigned | variableLength, 21, nullptr, acceptSigned, storeSleb},
    {"DEC", 1, kChar | textNumber, 1, formatChar, acceptAnyCharacter, nullptr},
    {"OCT", 1, kChar | textNumber, 1, formatChar, acceptAnyCharacter, nullptr},
    {"HEX", 1, kChar | textNumber, 1, formatChar, acceptAnyCharacter, nullptr},
    {"GUID", 16, 0, 37, formatGuid, acceptGuid, storeGuid},
    {"UTF16", 2, characterDisplay, 1, formatUtf16, acceptAnyCharacter, nullptr},
    {"UTF16BE", 2, characterDisplay | bigEndian, 1, formatReversed<formatUtf16, 2>,
     acceptAnyCharacter, nullptr},
    {"LINK", 1, remarkRow | linkRow, 1, nullptr, nullptr, nullptr},
}};

// Works on the numbers alone, without touching the table. A type that is already big-endian falls
// to the default, so applying this twice gives the same result as once: W becomes WBE and WBE
// stays WBE. Numbers outside the table, such as the -1 from findType, also come back unchanged. A
// new big-endian row takes effect here only once its little-endian partner has a case.
int bigEndianTwin(int typeNumber) {
  switch (typeNumber) {
    case kTypeW: return kTypeWBE;
    case kTypeD: return kTypeDBE;
    case kTypeI16: return kTypeI16BE;
    case kTypeI32: return kTypeI32BE;
    case kTypeU16: return kTypeU16BE;
    case kTypeU32: return kTypeU32BE;
    case kTypeT16: return kTypeT16BE;
    case kTypeT32: return kTypeT32BE;
    case kTypeF32: return kTypeF32BE;
    case kTypeF64: return kTypeF64BE;
    case kTypeF80: return kTypeF80BE;
    case kTypeTU: return kTypeTUBE;
    case kTypeP32: return kTypeP32BE;
    case kTypeQ: return kTypeQBE;
    case kTypeI64: return kTypeI64BE;
    case kTypeU64: return kTypeU64BE;
    case kTypeTU64: return kTypeTU64BE;
    case kTypeUTF16: return kTypeUTF16BE;
    default: return typeNumber;
  }
}

int findType(std::string_view keyword) {
  // No row has an empty keyword or one longer than kKeywordMax, so these need no search.
  if (keyword.empty() || keyword.size() > kKeywordMax) return -1;
  // The keywords are all different at present, so the direction does not affect the result; if two
  // rows shared one, the later row would win.
  for (int i = kTypeCount - 1; i >= 0; --i) {
    std::string_view k = kDataTypes[i].name();
    // Equal lengths are required first, which keeps "TU" from matching the start of "TU64" and
    // keeps keyword[j] within bounds in the loop below.
    if (k.size() != keyword.size()) continue;
    bool same = true;
    for (std::size_t j = 0; j < k.size() && same; ++j) {
      char c = keyword[j];
      // Only the searched word is raised to upper case, and only for ASCII letters, so "u16be"
      // finds U16BE. Keywords in the table must be written in upper case, or no spelling would
      // match them.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == k[j];
    }
    if (same) return i;
  }
  // Callers have to check for this before dataType() or typeWidth(), which index the table without
  // a range test.
  return -1;
}

}  // namespace bwx
