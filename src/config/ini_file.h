#pragma once
// readIniFile: presets settings from the initialisation file.

#include <string>
#include <vector>

#include "config/ini_settings.h"

namespace bwx {

class Console;

// The signature the first non-empty line must carry.
inline constexpr const char* kIniSignature = "[BwxIni 3.94]";

// Reads the file at path (a missing file is no error) and stores every valid
// setting through table; each faulty line is reported in a box that waits
// for a key.
void readIniFile(Console& console, const std::string& path, const std::vector<IniSetting>& table);

}  // namespace bwx
