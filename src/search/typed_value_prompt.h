#pragma once
// The prompt for a number typed with its type ("u32be 1234", "f64 3.5"):
// the search box turns it into the bytes it searches for.

#include <cstdint>
#include <optional>
#include <vector>

namespace bwx {

class Console;

// The bytes of the value typed; none when the prompt was left with Esc. A
// value that gives no bytes says why and stays in the prompt.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> askTypedValue(Console& c);

}  // namespace bwx
