#pragma once
// Bytes copied out as text for the clipboard: hex digits, a C array,
// base64, or the bytes themselves where they are printable; and the OSC 52
// sequence that hands such a text to the terminal's clipboard.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace bwx {

enum class CopyForm { HexText, CArray, Base64, RawText };

// The most text one copy sends to the terminal: a terminal that is handed
// more may stall or drop the whole sequence, so a bigger copy is refused.
inline constexpr std::size_t kCopyTextLimit = 1u << 20;

// "48 65 6C", "{ 0x48, 0x65, 0x6C }" (16 a line), "SGVs", or "Hel". The raw
// form exists only for bytes that are all printable ASCII (tab, line feed
// and carriage return included): none otherwise.
[[nodiscard]] std::optional<std::string> copyText(std::span<const std::uint8_t> bytes,
                                                  CopyForm form);

[[nodiscard]] std::string base64(std::span<const std::uint8_t> bytes);

// The sequence that sets the clipboard ("c") to text: ESC ] 52 ; c ;
// base64 of text, ended by ST.
[[nodiscard]] std::string osc52Sequence(const std::string& text);

}  // namespace bwx
