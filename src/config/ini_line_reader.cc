#include "config/ini_line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/alloc.h"
#include "fileio/file_descriptor.h"

namespace bwx {

bool IniLineReader::open(Console& c, const std::string& path) {
  close();
  // A file that cannot be had (a FIFO included) is skipped as if absent.
  fd_ = openFile(path, O_RDONLY, FileUse::Read);
  if (!fd_) return false;
  if (!allocOrReport(c, buffer_, kBufferSize + 2, "ini-file") || !fill(0)) {
    close();
    return false;
  }
  lineNumber_ = 0;
  return true;
}

void IniLineReader::close() {
  fd_.reset();
  buffer_ = {};
}

bool IniLineReader::fill(off_t at) {
  bufferPos_ = at;
  next_ = count_ = 0;
  atEnd_ = false;
  while (count_ < kBufferSize) {
    ssize_t n = ::pread(fd_.get(), buffer_.data() + count_, kBufferSize - count_, at + count_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      atEnd_ = true;
      break;
    }
    count_ += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> IniLineReader::nextLine() {
  if (!fd_) return std::nullopt;
  for (;;) {
    auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(next_);
    auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(count_);
    auto lf = std::find(begin, end, '\n');
    if (lf != end || (atEnd_ && begin != end)) {
      std::string line(begin, lf);
      if (lf != end && !line.empty() && line.back() == '\r') line.pop_back();
      next_ = static_cast<std::size_t>(lf - buffer_.begin()) + (lf != end ? 1 : 0);
      ++lineNumber_;
      return line;
    }
    // No line end in the rest of the buffer: the file ends here, or the
    // line is longer than the whole buffer, which ends the reading too.
    if (atEnd_ || next_ == 0) return std::nullopt;
    if (!fill(bufferPos_ + static_cast<off_t>(next_))) return std::nullopt;
  }
}

}  // namespace bwx
