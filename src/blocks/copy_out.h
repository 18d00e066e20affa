#pragma once
// Copying bytes out as text: a menu of the forms, then the text goes to
// the terminal's clipboard (OSC 52, which reaches the user's own clipboard
// over ssh and through tmux), or with F2 in the menu into a file.

#include <cstdint>
#include <span>

#include "fileio/file_window.h"

namespace bwx {

class Console;

void copyOut(Console& c, std::span<const std::uint8_t> bytes);
// The same for the bytes [first, end) of the file as its window shows them
// (the end of the file ends them). More than 16 MiB is refused with a
// message, before anything is read.
void copyRangeOut(Console& c, FileWindow& w, FileOffset first, FileOffset end);

}  // namespace bwx
