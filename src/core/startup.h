#pragma once
// The command line, the names of the program's sibling files and the
// start-up sequence.

#include <string>
#include <string_view>
#include <vector>

#include "base/sibling_name.h"

namespace bwx {

struct ProgramState;

// Fills the viewed-file and definition-file names from args (args[0] is
// the program); more than two arguments end the program with status 1.
void parseCommandLine(ProgramState& program, const std::vector<std::string>& args);

// The buffers the whole run works in: the viewed file's window, the
// definition text and its line table, the layout table. Ends the program
// with status 4 when one cannot be had.
void allocateWorkingBuffers(ProgramState& program);

// Brings the program up in its fixed order, up to and including opening
// the viewed file. Ends the program (exitProgram) on any start-up failure.
void initialise(ProgramState& program, const std::vector<std::string>& args,
                const std::string& exePath);

}  // namespace bwx
