#include "fileio/whole_file_save.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "fileio/file_descriptor.h"
#include "fileio/file_window.h"
#include "fileio/full_io.h"

namespace bwx {

namespace {

// The file a name leads to, through any symbolic links, so that the rename
// replaces the file and not the link.
std::string resolved(const std::string& name) {
  char path[PATH_MAX];
  return ::realpath(name.c_str(), path) ? std::string(path) : name;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The whole of count bytes from the start of the file, committed.
SaveOutcome writeWhole(int fd, const void* bytes, std::size_t count) {
  if (::lseek(fd, 0, SEEK_SET) != 0 || !writeFully(fd, bytes, count) ||
      ::ftruncate(fd, static_cast<off_t>(count)) != 0)
    return SaveOutcome::WriteFailed;
  return ::fsync(fd) == 0 ? SaveOutcome::Saved : SaveOutcome::FlushFailed;
}

// In place, the old bytes are gone as soon as the first new one is written:
// the file system must have room for all of them first.
SaveOutcome writeInPlace(int fd, const void* bytes, std::size_t count) {
  struct statvfs fs;
  if (::fstatvfs(fd, &fs) != 0) return SaveOutcome::WriteFailed;
  const unsigned long long room =
      static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_frsize);
  if (room < count) return SaveOutcome::WriteFailed;
  return writeWhole(fd, bytes, count);
}

// The new file takes the old one's permissions, and its owner and group as
// far as the user may give them; a file the user could not give away
// stays the user's.
void takeOver(int fd, const struct stat& old) {
  ::fchmod(fd, old.st_mode & 07777);
  struct stat now;
  if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) return;
  }
  ::fchmod(fd, old.st_mode & 07777);  // a change of owner may have cleared set-id bits
}

bool commitFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

void replaceHandle(int& handle, int fd) {
  if (handle >= 0) ::close(handle);
  handle = fd;
}

}  // namespace

SaveOutcome saveWholeFile(const std::string& name, int& handle, const void* bytes,
                          std::size_t count) {
  const std::string path = resolved(name);
  // The file as it is now at the name (it may have been replaced since it
  // was read), and whether the program may write it.
  const FileDescriptor current = openFile(path, O_RDONLY, FileUse::Read);
  if (!current) return SaveOutcome::ReadOnly;
  const int writable = openForWriting(path, current.get());
  if (writable < 0) return SaveOutcome::ReadOnly;
  struct stat old;
  if (::fstat(writable, &old) != 0) {
    ::close(writable);
    return SaveOutcome::WriteFailed;
  }

  const std::string folder = folderOf(path);
  std::string temporary = folder + "/." + path.substr(path.rfind('/') + 1) + ".XXXXXX";
  const int fd = S_ISREG(old.st_mode) ? ::mkostemp(temporary.data(), O_CLOEXEC) : -1;
  if (fd < 0) {
    const SaveOutcome r = writeInPlace(writable, bytes, count);
    if (r == SaveOutcome::Saved) replaceHandle(handle, writable);
    else ::close(writable);
    return r;
  }
  ::close(writable);
  takeOver(fd, old);
  SaveOutcome r = writeWhole(fd, bytes, count);
  if (r == SaveOutcome::FlushFailed) r = SaveOutcome::WriteFailed;
  if (r == SaveOutcome::Saved && ::rename(temporary.c_str(), path.c_str()) != 0)
    r = SaveOutcome::WriteFailed;
  if (r != SaveOutcome::Saved) {
    ::unlink(temporary.c_str());
    ::close(fd);
    return r;
  }
  replaceHandle(handle, fd);
  return commitFolder(folder) ? SaveOutcome::Saved : SaveOutcome::FlushFailed;
}

SaveOutcome saveNewFile(const std::string& name, int& handle, const void* bytes,
                        std::size_t count) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return SaveOutcome::ReadOnly;
  SaveOutcome r = writeWhole(fd, bytes, count);
  if (r == SaveOutcome::Saved && !commitFolder(folderOf(resolved(name))))
    r = SaveOutcome::FlushFailed;
  if (r != SaveOutcome::Saved) {
    // What the failed save made goes again; there was nothing before it.
    ::unlink(name.c_str());
    ::close(fd);
    return r;
  }
  replaceHandle(handle, fd);
  return r;
}

}  // namespace bwx
