#pragma once
// Copying bytes out as text: a menu of the forms, then the text goes to
// the terminal's clipboard (OSC 52, which reaches the user's own clipboard
// over ssh and through tmux), or with F2 in the menu into a file.

#include <cstdint>
#include <span>

namespace bwx {

class Console;

void copyOut(Console& c, std::span<const std::uint8_t> bytes);

}  // namespace bwx
