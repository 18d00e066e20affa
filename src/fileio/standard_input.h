#pragma once
// Standard input kept in an unlinked temporary file, so that bytes piped
// into the program can be viewed and laid out at offsets like a file's.

#include <cstdint>
#include <functional>
#include <string>

#include "fileio/file_descriptor.h"

namespace bwx {

struct SpooledInput {
  FileDescriptor file;      // the temporary file, open for reading and writing
  std::uint64_t bytes = 0;  // how many were read
  bool stopped = false;     // goOn said no before the input ended
  int error = 0;            // errno of a failed read, write or file; 0 if none
};

// Reads from until its end into a new unlinked file in directory. goOn is
// asked at the start, after every piece and whenever the input has been
// quiet for a tenth of a second, with the bytes read so far; false stops
// the reading there (what was read is kept).
SpooledInput spoolToTemporaryFile(int from, const std::string& directory,
                                  const std::function<bool(std::uint64_t)>& goOn);

// A name under which the file behind fd opens again for reading, for as
// long as fd stays open.
std::string descriptorPath(int fd);

}  // namespace bwx
