#pragma once
// IniLineReader: hands out the lines of the initialisation file one at a
// time through one fixed buffer, counting every line from 1.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fileio/file_descriptor.h"

namespace bwx {

class Console;

// Reads the initialisation file line by line.
class IniLineReader {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  IniLineReader() = default;
  IniLineReader(const IniLineReader&) = delete;
  IniLineReader& operator=(const IniLineReader&) = delete;
  ~IniLineReader() { close(); }

  // False when the file cannot be opened (nothing is shown) or the buffer
  // cannot be had (the user has been told).
  bool open(Console& c, const std::string& path);
  void close();
  // The next line without its line end, or nullopt at the end of the file
  // or at a line too long for the buffer. Lines end with CR LF; a lone LF
  // ends a line too, as files written on this system have it.
  std::optional<std::string> nextLine();
  unsigned lineNumber() const { return lineNumber_; }

 private:
  // Reads the buffer again from file position at; false on a read error.
  bool fill(off_t at);

  FileDescriptor fd_;
  std::vector<std::uint8_t> buffer_;
  off_t bufferPos_ = 0;   // file position of buffer_[0]
  std::size_t next_ = 0;  // start of the next line in buffer_
  std::size_t count_ = 0;
  bool atEnd_ = false;  // the buffer holds the end of the file
  unsigned lineNumber_ = 0;
};

}  // namespace bwx
