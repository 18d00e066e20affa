#pragma once
// The block commands as the views call them: the dump views' *, [, ], F2
// (PutBlk) and Ctrl+F2 (GetBlk), and the structure view's F2 (PutStr) and
// Ctrl+F2 (GetStr).

#include <string>
#include <string_view>

#include "base/key_codes.h"
#include "fileio/viewed_file.h"

namespace bwx {

class Console;

// What the file commands work on: the console for the dialog, the viewed
// file (and the name it was opened by) and the block file name that is
// offered again on the next command.
struct BlockTarget {
  Console& console;
  ViewedFile& viewed;
  const std::string& viewedName;
  std::string& fileName;
};

// Asks for a file and an offset and writes the viewed file's bytes
// first..last there.
void writeRange(BlockTarget t, FileOffset first, FileOffset last);
// Asks for a file and an offset and writes last - first + 1 of its bytes
// over the viewed file at destination, as one command named command for undo.
void readRange(BlockTarget t, FileOffset first, FileOffset last, FileOffset destination,
               std::string_view command);

// F2 and Ctrl+F2 of the dump views: nothing unless a block is marked.
void writeBlock(BlockTarget t);
void readBlock(BlockTarget t);

// The dump views' block keys; false for any other key.
bool dumpBlockKey(BlockTarget t, KeyCode k);
// The status box that stays up through a block dialog and its copy.
void showProcessing(FileWindow& f);
void closeProcessing(FileWindow& f);

}  // namespace bwx
