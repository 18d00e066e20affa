#pragma once
// Include lines: "include FILE" before the first title line takes in the
// structures of another definition file. The file is compiled on its own,
// its faults kept with it; when it is clean its structures and lines join
// the including text's compiled form, its lines numbered after the text's
// own, so that the layout and the structure view read them as any others.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bwx {

struct DefText;
struct DefItem;
struct CompiledDefs;

// The name an include line gives: the rest of the line after the word
// "include" (case not counting) and blanks; nothing for any other line.
std::optional<std::string_view> includedName(std::string_view prepared);

// Where name leads from the file including: itself when absolute, else
// the name in the including file's folder.
std::string includedPath(const std::string& including, std::string_view name);

// A file by its device and inode, to know a file that includes itself,
// directly or through others, by whatever name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> identityOf(const std::string& path);

// The file and the line (counted from 0) a line of the compiled lines of
// dt comes from: dt's own file for its own lines, else the included file.
struct LinePlace {
  std::string file;
  int line = 0;
};
LinePlace placeOfLine(const DefText& dt, int line);

// An item of an included file taken in behind base lines: every line it
// names moves by base, and the structures it lays out are to be found
// again (they are left null).
void moveItemLines(DefItem& item, int base);
// Finds the structures of the items from line from on among all of defs'.
void relinkItems(CompiledDefs& defs, std::size_t from);

}  // namespace bwx
