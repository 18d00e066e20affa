#pragma once
// DefText: the definition file held whole in memory as lines.

#include <string>

#include "fileio/file_window.h"

namespace bwx {

struct DefText {
  std::string name = "BWX.DEF";  // the definition-file name
  bool named = false;            // named on the command line
  FileWindow window;
  bool changed = false;
  bool testMode = false;
};

}  // namespace bwx
