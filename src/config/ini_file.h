#pragma once
// readIniFile: presets the program's settings from the initialisation file.

#include <string>

namespace bwx {

class Program;

// The signature the first non-empty line must carry.
inline constexpr const char* kIniSignature = "[BwxIni 3.94]";

// Reads the file at path (a missing file is no error) and stores every valid
// setting; each faulty line is reported in a box that waits for a key.
void readIniFile(Program& program, const std::string& path);

}  // namespace bwx
