#pragma once
// FileDescriptor: an open file that closes itself; openFile, the one way
// the program opens a file by name; sameFile; readsAtOffsets.

#include <string>

namespace bwx {

// Owns one descriptor; moving hands it on, destruction closes it.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// What the opener does with the file, which decides what it may be.
enum class FileUse {
  // The viewed file, the settings, the help: read at offsets, so a FIFO or
  // socket is refused; a directory opens, and its first read fails.
  Read,
  // A block file: as Read, and a directory is refused as well.
  Copy,
  // The definition file, read once from its start: a pipe from the shell
  // will do, and a FIFO that nobody writes to reads as empty.
  Stream,
};

// Opens name with flags (O_RDONLY, O_RDWR | O_CREAT, ...; a new file gets
// mode 0666 less the umask). The open itself never waits: opening a FIFO
// without a writer (or a reader) would block with the terminal already
// taken and no key able to stop it. Transfers on the result block as
// usual. Empty when the file cannot be had, with errno saying why: ESPIPE
// for a FIFO or socket that use refuses, EISDIR for a directory.
FileDescriptor openFile(const std::string& name, int flags, FileUse use);

// Whether the two descriptors hold the same file (device and inode).
bool sameFile(int a, int b);

// Whether fd is read at named offsets with no file position shared, so
// that two threads may read it at once: a regular file or a block device,
// not a terminal or a pipe that is read after a seek.
bool readsAtOffsets(int fd);

}  // namespace bwx
