#pragma once
// "bwx -": the bytes piped into the program, viewed read-only.

#include <string>

namespace bwx {

struct ProgramState;

// The file name that stands for standard input on the command line.
inline constexpr const char* kStandardInputName = "-";
// The name the panes show for it.
inline constexpr const char* kStandardInputTitle = "(standard input)";

// Ends the run before the terminal is taken when standard input is the
// terminal itself: there is nothing piped to read, and the keys come from
// there.
void refuseTerminalInput();

// Reads standard input to its end into an unlinked temporary file, with a
// notice that counts the bytes (Esc stops the reading and keeps what
// came), and opens that file in the viewed file's window. Only the window
// holds the file, read-only, and no name leads to it, so every command that
// would write to it is refused with "Read only mode".
void openStandardInput(ProgramState& program);

}  // namespace bwx
