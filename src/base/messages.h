#pragma once
// MessageCode and the 54-entry message table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bwx {

using MessageCode = std::int16_t;

namespace msg {
inline constexpr MessageCode Banner = 0, Usage = 1, UnsupportedVideoMode = 3, NoMemory = 4,
                             NoMemoryFor = 5, NoMemoryInHeap = 6, InvalidSplit = 7, OutOfRange = 8,
                             InvalidValue = 9, YesNo = 10, YesNoAll = 11, TextSlot = 12,
                             SaveDefFile = 14, OpenError = 16, ReadError = 17, WriteError = 18,
                             FlushFailure = 19, EndOfInputFile = 20, ReadOnlyMode = 21,
                             BlockNotMarked = 22, SearchOutBlock = 23, AbortByUser = 24,
                             TargetNotFound = 25, InvalidCount = 26, StructureCut = 27,
                             DefinitionsNoLongerCompile = 28, CantOpenDefFile = 29,
                             MissingSignature = 30, InvalidVersion = 31, TooManyDefLines = 32,
                             DefFileTooLong = 33, MissingStructures = 34, EmptyMenu = 35,
                             EmptyStructure = 36, TooManyStructLines = 37, FoundEndOfFile = 38,
                             InvalidLabelReference = 39, LabelNotFound = 40, StopRecursive = 41,
                             VariableSize = 42, Reading = 43, Writing = 44, SectionNotFound = 45,
                             HelpTooLong = 46, HelpNotAvailable = 47, InvalidHelp = 48,
                             MissingEnd = 49, TooManyHelpLines = 50, ReadingHelp = 51,
                             StructureGone = 52, DivisionByZero = 53;
inline constexpr int kCount = 54;
}  // namespace msg

// The texts of the message codes. Code 12 is a writable slot (at most 30
// characters) that the replace command fills before showing it.
class MessageTable {
 public:
  std::string_view text(MessageCode code) const;
  void setSlot(std::string_view text);

 private:
  std::string slot_;
};

// The banner line: product, release and build date.
std::string_view bannerText();
// The short product label of the title line.
std::string_view productLabel();

}  // namespace bwx
