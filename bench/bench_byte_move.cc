// Moving the tail of a page-cached file by 4 bytes (an insert at offset 0,
// then the delete that takes it back) beside dd copying the same file with
// bs=1M conv=notrunc,fsync, in the same run.
//
//   bench_byte_move [MiB [folder [piece MiB]]]
//   (default 1024 MiB in $TMPDIR or /tmp, the program's piece size)

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileio/byte_move.h"

namespace {

double seconds(const std::chrono::steady_clock::time_point& since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool makeFile(const std::string& name, std::uint64_t bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<unsigned char> piece(1 << 20);
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<unsigned char>(i * 131);
  bool ok = true;
  for (std::uint64_t done = 0; ok && done < bytes; done += piece.size())
    ok = ::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 2 ? argv[2] : tmp != nullptr ? tmp : "/tmp";
  const std::string name = folder + "/bwx-move-bench.bin", copy = folder + "/bwx-move-bench.dd";
  if (!makeFile(name, mib << 20)) {
    std::perror(name.c_str());
    return 1;
  }
  // Once through the page cache, so that both runs start from it.
  const std::string warm = "cat " + name + " > /dev/null";
  if (std::system(warm.c_str()) != 0) return 1;

  const std::string dd = "dd if=" + name + " of=" + copy + " bs=1M conv=notrunc,fsync status=none";
  auto t = std::chrono::steady_clock::now();
  if (std::system(dd.c_str()) != 0) return 1;
  const double ddSeconds = seconds(t);
  ::unlink(copy.c_str());

  const int fd = ::open(name.c_str(), O_RDWR);
  bwx::MoveRequest r;
  r.at = 0;
  r.count = 4;
  r.kind = bwx::MoveKind::Insert;
  if (argc > 3) r.pieceSize = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10) << 20);
  t = std::chrono::steady_clock::now();
  const bwx::MoveOutcome in = bwx::moveBytes(fd, name, r);
  const double insertSeconds = seconds(t);
  r.kind = bwx::MoveKind::Delete;
  t = std::chrono::steady_clock::now();
  const bwx::MoveOutcome out = bwx::moveBytes(fd, name, r);
  const double deleteSeconds = seconds(t);
  ::close(fd);
  ::unlink(name.c_str());
  if (in != bwx::MoveOutcome::Done || out != bwx::MoveOutcome::Done) {
    std::fprintf(stderr, "the move failed\n");
    return 1;
  }
  std::printf("%llu MiB in %s\n", static_cast<unsigned long long>(mib), folder.c_str());
  std::printf("dd bs=1M conv=notrunc,fsync copy: %.3f s\n", ddSeconds);
  std::printf("insert 4 bytes at 0:              %.3f s (%.2f x dd)\n", insertSeconds,
              insertSeconds / ddSeconds);
  std::printf("delete 4 bytes at 0:              %.3f s (%.2f x dd)\n", deleteSeconds,
              deleteSeconds / ddSeconds);
  return 0;
}
