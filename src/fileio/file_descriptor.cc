/*
 * Opens files by name without waiting, checks their type against the intended use, and compares or
 * classifies files already open by what fstat reports.
 */
#include "fileio/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bwx {

void FileDescriptor::reset(int fd) {
  // Resetting to the descriptor already held must not close it.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

FileDescriptor openFile(const std::string& name, int flags, FileUse use) {
  FileDescriptor fd(::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
  if (!fd) return fd;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return FileDescriptor();
  if (S_ISDIR(st.st_mode) && use == FileUse::Copy) {
    errno = EISDIR;
    return FileDescriptor();
  }
  if ((S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode)) && use != FileUse::Stream) {
    errno = ESPIPE;
    return FileDescriptor();
  }
  // O_NONBLOCK was only for the open; clearing just that bit keeps the other status flags and lets
  // later transfers block.
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return FileDescriptor();
  return fd;
}

bool sameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  // Inode numbers are unique only within one device, so both must match.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool readsAtOffsets(int fd) {
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

}  // namespace bwx
