#pragma once
// What the whole-program benchmarks share: where the built programs are,
// a run of a program with its output thrown away, and the random files
// they time it over.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bwx::bench {

// The folder of the running benchmark, where the program was built too.
inline std::string binDir() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) std::abort();
  std::string s(path, static_cast<std::size_t>(n));
  return s.substr(0, s.rfind('/'));
}

// Runs the program with its standard output sent into out; its exit status.
inline int runQuiet(const std::vector<std::string>& args, const char* out = "/dev/null") {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes size bytes (a multiple of 1 MiB) of the same random stream to
// path, unless the file is there already; flipLast changes the top bit of
// its last byte.
inline void makeRandomFile(const std::string& path, std::uint64_t size, bool flipLast = false) {
  if (::access(path.c_str(), R_OK) == 0) return;
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  std::mt19937_64 gen(1);
  std::vector<std::uint64_t> block(1 << 17);
  for (std::uint64_t done = 0; done < size; done += block.size() * 8) {
    for (std::uint64_t& w : block) w = gen();
    if (flipLast && done + block.size() * 8 >= size) block.back() ^= 1ull << 63;
    if (::write(fd, block.data(), block.size() * 8) < 0) std::abort();
  }
  ::close(fd);
}

}  // namespace bwx::bench
