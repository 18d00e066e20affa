#pragma once
// The value inspector's rows: the bytes at the cursor read as every common
// type at once. A row whose value would run past the end of the file has
// no value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/typed_value.h"

namespace bwx {

enum class InspectorRowKind {
  U8,
  I8,
  U16Le,
  U16Be,
  I16Le,
  I16Be,
  U32Le,
  U32Be,
  I32Le,
  I32Be,
  U64Le,
  U64Be,
  I64Le,
  I64Be,
  F32Le,
  F32Be,
  F64Le,
  F64Be,
  Bits,
  Unix32,
  Unix64,
  DosDateTime,
  Uleb128,
  Sleb128,
  Cp437,
  Utf8,
  Utf16Le
};

inline constexpr int kInspectorRowCount = static_cast<int>(InspectorRowKind::Utf16Le) + 1;

struct InspectorRow {
  InspectorRowKind kind;
  std::string_view name;
  // The text of the value in code-page-437 characters; none when the bytes
  // it needs run past the end of the file.
  std::optional<std::string> value;
  // The bytes the value takes at the cursor (0 without a value).
  std::size_t size = 0;
};

// The row's caption ("U32 BE", "F64 LE", "ULEB128", ...).
[[nodiscard]] std::string_view inspectorRowName(InspectorRowKind kind);

// The number type an editable row stores, or none for the rows that are
// read only (bits, times, LEB128, characters).
[[nodiscard]] std::optional<NumberType> inspectorRowNumberType(InspectorRowKind kind);

// One row over the bytes at the cursor: available bytes from there to the
// end of the file (only the first few are read).
[[nodiscard]] InspectorRow inspectRow(InspectorRowKind kind, const std::uint8_t* bytes,
                                      std::size_t available);
[[nodiscard]] std::vector<InspectorRow> inspectAll(const std::uint8_t* bytes,
                                                   std::size_t available);

// The longest run of bytes any row reads: what a caller must hand over
// when the file has that many.
inline constexpr std::size_t kInspectorBytes = 10;

}  // namespace bwx
