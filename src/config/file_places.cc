/*
 * Works out where the settings, definition and help files lie. filePlacesFrom fixes the two roots,
 * the executable's path and the user's folder, and the look-ups build their names from these.
 * settingsFile and foundDefinitionFile also ask the file system, so their answers can change from
 * call to call.
 */
#include "config/file_places.h"

#include <sys/stat.h>

#include <cstdlib>

#include "base/sibling_name.h"

namespace bwx {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

std::string inUserFolder(const FilePlaces& places, const char* name) {
  return places.userFolder.empty() ? std::string() : places.userFolder + "/" + name;
}

}  // namespace

FilePlaces filePlacesFrom(const std::string& exePath, const char* xdgConfigHome, const char* home) {
  FilePlaces places{exePath, {}};
  // With XDG_CONFIG_HOME "conf" and HOME "/home/u" the first test fails on the missing slash, and
  // the folder becomes /home/u/.config/bwx.
  if (isSet(xdgConfigHome) && *xdgConfigHome == '/')
    places.userFolder = std::string(xdgConfigHome) + "/bwx";
  else if (isSet(home)) places.userFolder = std::string(home) + "/.config/bwx";
  return places;
}

FilePlaces filePlacesFor(const std::string& exePath) {
  return filePlacesFrom(exePath, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string settingsFile(const FilePlaces& places) {
  const std::string own = inUserFolder(places, "bwx.INI");
  // Without a user folder own is empty, which exists refuses, so the name beside the executable is
  // returned.
  return exists(own) ? own : exeSiblingName(places.exePath, ".INI");
}

std::vector<std::string> definitionFiles(const FilePlaces& places) {
  std::vector<std::string> files{"BWX.DEF"};
  if (!places.userFolder.empty()) files.push_back(inUserFolder(places, "bwx.DEF"));
  files.push_back(bundledDefinitionFile(places));
  return files;
}

std::string foundDefinitionFile(const FilePlaces& places) {
  for (const std::string& f : definitionFiles(places))
    if (exists(f)) return f;
  return {};
}

std::string bundledDefinitionFile(const FilePlaces& places) {
  return exeSiblingName(places.exePath, ".DEF");
}

std::string helpFile(const FilePlaces& places) { return exeSiblingName(places.exePath, ".HLP"); }

}  // namespace bwx
