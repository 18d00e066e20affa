#pragma once
// ErrorList: the faults of the last compilation as (line, code) pairs, with
// the selection and scroll position of the errors pane.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bwx {

// CompileError: the fault codes of the definition compiler; 0 is none.
enum class CompileError : std::uint16_t {
  None = 0,
  NotLoaded = 1,
  InvalidSignature = 2,
  InvalidVersion = 3,
  NoStructureTitle = 4,
  NoMemoryForTitles = 5,
  DoubleLabel = 6,
  NoMemoryForTitleArray = 7,
  InvalidId = 8,
  LabelNonValid = 9,
  InvalidFollower = 10,
  LabelNotFound = 11,
  MissingFollower = 12,
  InvalidSplitByte = 13,
  TooManyErrors = 14,
  StructureNotFound = 15,
  RedefineStructure = 16,
  LabelTooLong = 17,
  InvalidExpression = 18,
  NothingToName = 19,
  UnmatchedCondition = 20,
  InvalidValue = 21,
  IncludeNotFound = 22,
  IncludeCycle = 23,
  IncludedFaults = 24,
  IncludeTooLarge = 25,
};

std::string_view compileErrorText(CompileError code);

// ErrorEntry: one fault, on a line counted from 0 (the signature line),
// with the word of the line it is about (at most kWordMax characters of
// it), empty for a fault of the whole line or text.
struct ErrorEntry {
  static constexpr std::size_t kWordMax = 132;

  std::uint16_t line = 0;
  CompileError code = CompileError::None;
  std::string word;
  friend bool operator==(const ErrorEntry&, const ErrorEntry&) = default;
};

// The entry as the errors pane shows it in width columns: " Line %4u: "
// and the fault's text, then the word in quotes, cut short with ".."
// where the whole would not fit.
std::string errorEntryText(const ErrorEntry& entry, int width);

// ErrorList: up to 256 entries in the order they were found. The
// navigation operations return nothing where the user is due a beep; the
// caller beeps.
struct ErrorList {
  static constexpr int kMaxEntries = 256;

  std::array<ErrorEntry, kMaxEntries> entries{};
  std::uint16_t errorCount = 0;
  std::int16_t currentError = 0;
  std::int16_t errorTop = 0;

  void clearErrors();
  // Appends the fault unless the list is full; the 255th fault brings the
  // closing "Too many errors" entry with it. Always -1, for the compiler's
  // stop rules.
  int addError(int line, CompileError code, std::string_view word = {});

  std::optional<int> firstErrorLine();
  std::optional<int> nextErrorLine(int line) const;
  std::optional<int> prevErrorLine(int line) const;
  int errorIndexAtLine(int line, int fallback) const;
  void shiftErrorsOnInsert(int line);
  void shiftErrorsOnDelete(int line);
};

}  // namespace bwx
