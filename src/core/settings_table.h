#pragma once
// The program's settings table: for each of the 52 settings of the
// initialisation file, its keyword's hash, its values and the field of the
// program it stores into.

#include <vector>

#include "config/ini_settings.h"

namespace bwx {

struct ProgramState;

// The 52 settings, in table order, storing into program.
std::vector<IniSetting> iniSettingTable(ProgramState& program);

}  // namespace bwx
