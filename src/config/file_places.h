#pragma once
// Where the program looks for its own files: the user's folder
// ($XDG_CONFIG_HOME/bwx, else ~/.config/bwx) first, then the files
// installed beside the executable.

#include <string>
#include <vector>

namespace bwx {

struct FilePlaces {
  std::string exePath;     // the executable; the bundled files sit beside it
  std::string userFolder;  // the user's own files; empty when there is no home
};

// The places for the executable at exePath, the user's folder from the
// environment's XDG_CONFIG_HOME and HOME (either may be null). A relative
// XDG_CONFIG_HOME is no folder and counts as unset.
FilePlaces filePlacesFrom(const std::string& exePath, const char* xdgConfigHome, const char* home);
// The same from this process's environment.
FilePlaces filePlacesFor(const std::string& exePath);

// The settings: the user's bwx.INI when it exists, else the one beside the
// executable (which need not exist either).
std::string settingsFile(const FilePlaces& places);
// The definition files tried, in order, when none is named: BWX.DEF in the
// current directory, the user's bwx.DEF, the bundled one.
std::vector<std::string> definitionFiles(const FilePlaces& places);
// The first of definitionFiles that exists; empty when none does.
std::string foundDefinitionFile(const FilePlaces& places);
// The bundled definition file, beside the executable.
std::string bundledDefinitionFile(const FilePlaces& places);
std::string helpFile(const FilePlaces& places);

}  // namespace bwx
