#pragma once
// The input rules (what one typed key does to an edit text) and the store
// rules (edit text back to an element's bytes) of the data types. The
// type table's rows point at these; the editor reaches them through it.
//
// Every accept rule takes the shape of AcceptKeyOp. The text must have
// room for at least maxLength bytes and 32 bytes: the replace rules clear
// the first 32 on the edit's first key.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/key_codes.h"
#include "types/type_table.h"

namespace bwx {

// The key code of Backspace as the input rules see it.
inline constexpr KeyCode kBackspaceKey = 8;

std::uint32_t acceptHex(char* text, std::uint32_t cursor, std::uint32_t length,
                        std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                        const char* spec);
std::uint32_t acceptSigned(char* text, std::uint32_t cursor, std::uint32_t length,
                           std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                           const char* spec);
std::uint32_t acceptUnsigned(char* text, std::uint32_t cursor, std::uint32_t length,
                             std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                             const char* spec);
std::uint32_t acceptFloat(char* text, std::uint32_t cursor, std::uint32_t length,
                          std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                          const char* spec);
std::uint32_t acceptPointer(char* text, std::uint32_t cursor, std::uint32_t length,
                            std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                            const char* spec);
std::uint32_t acceptSplit(char* text, std::uint32_t cursor, std::uint32_t length,
                          std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                          const char* spec);
std::uint32_t acceptGuid(char* text, std::uint32_t cursor, std::uint32_t length,
                         std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                         const char* spec);
std::uint32_t acceptAnyCharacter(char* text, std::uint32_t cursor, std::uint32_t length,
                                 std::uint32_t maxLength, KeyCode key, std::uint32_t keysSoFar,
                                 const char* spec);

bool storeHexNumber(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                    std::string_view spec);
bool storeHexBytes(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                   std::string_view spec);
bool storeSigned(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                 std::string_view spec);
bool storeUnsigned(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                   std::string_view spec);
bool storePointer(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                  std::string_view spec);
bool storeF32(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
              std::string_view spec);
bool storeF64(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
              std::string_view spec);
bool storeF80(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
              std::string_view spec);
// LEB128 numbers keep the length of their field: a value is written in
// exactly size bytes (the shorter encodings padded with continuation
// bytes, as LEB128 allows); one that needs more is refused.
bool storeUleb(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
               std::string_view spec);
bool storeSleb(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
               std::string_view spec);
// 32 hexadecimal digits, the dashes between the groups skipped; the first
// three groups are stored little-endian.
bool storeGuid(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
               std::string_view spec);
bool storeSplit(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                std::string_view spec);

// A big-endian twin stores exactly what its little-endian type does, into
// the element's bytes in the other order.
template <StoreValueOp Store>
bool storeReversed(const char* text, std::uint8_t* bytes, std::uint32_t size, std::uint32_t part,
                   std::string_view spec) {
  std::reverse(bytes, bytes + size);
  const bool stored = Store(text, bytes, size, part, spec);
  std::reverse(bytes, bytes + size);
  return stored;
}

}  // namespace bwx
