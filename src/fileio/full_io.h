#pragma once
// read() and write() loops that go on through short transfers and EINTR,
// so no caller mistakes a partial transfer for the whole.

#include <sys/types.h>

#include <cstddef>

namespace bwx {

// Reads until count bytes, the end of the file, or an error; the bytes read,
// or -1 on an error.
ssize_t readFully(int fd, void* to, std::size_t count);
// Writes every byte at the file position; false on an error or a write
// that stalls.
bool writeFully(int fd, const void* from, std::size_t count);

}  // namespace bwx
