#pragma once
// A small file system of its own for a test (a tmpfs of a few KiB), to see
// what the program does when a disk is full. Mounting needs privileges a
// test may not have; the test then skips with the reason.

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bwx::test {

class SmallFileSystem {
 public:
  SmallFileSystem(std::size_t kib, int inodes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bwx-fs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      reason_ = std::strerror(errno);
      return;
    }
    path_ = tmpl;
    const std::string options =
        "size=" + std::to_string(kib) + "k,nr_inodes=" + std::to_string(inodes) + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0) mounted_ = true;
    else reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes to name until the file system is full; the bytes that went in.
  std::size_t fill(const std::string& name) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::app);
    const std::string block(1024, 'f');
    std::size_t n = 0;
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush())
      n += block.size();
    return n;
  }
  // The names in the file system, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_, reason_;
  bool mounted_ = false;
};

}  // namespace bwx::test
