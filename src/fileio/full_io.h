#pragma once
// read() and write() loops that go on through short transfers and EINTR,
// so no caller mistakes a partial transfer for the whole.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace bwx {

// Reads until count bytes, the end of the file, or an error; the bytes read,
// or -1 on an error.
ssize_t readFully(int fd, void* to, std::size_t count);
// Reads at offset, leaving the file position alone, until count bytes, the
// end of the file, or an error; the bytes read, or -1 on an error. A file
// that cannot be read at an offset (a terminal, a pipe) is read after a seek.
ssize_t readUpToAt(int fd, void* to, std::size_t count, std::uint64_t offset);
// The same at offset, leaving the file position alone: false unless all
// count bytes arrive.
bool readFullyAt(int fd, void* to, std::size_t count, std::uint64_t offset);
// Writes every byte at offset, leaving the file position alone; false on
// an error or a write that stalls.
bool writeFullyAt(int fd, const void* from, std::size_t count, std::uint64_t offset);
// Writes every byte at the file position; false on an error or a write
// that stalls.
bool writeFully(int fd, const void* from, std::size_t count);
// Starts writing [offset, offset + count) of the file to its device without
// waiting for it, so that a long copy's commit at its end finds most of the
// work done. Only a start: what is committed is what a later fsync says.
void startWriteBack(int fd, std::uint64_t offset, std::uint64_t count);

}  // namespace bwx
