/*
 * Opens two files, lets FileCompare walk them and prints each differing run as it is reported. A
 * run carries its offset, its length and which sides have bytes there; the first few bytes of each
 * side are shown beside it. Output is written in pieces as it grows, so a long list of differences
 * is not held in memory. The number of runs decides the result: none means the files are the same.
 */
#include "batch/batch_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "batch/batch_request.h"
#include "batch/json_text.h"
#include "compare/file_compare.h"

namespace bwx {
namespace {

// How many bytes of each side a line shows of its run.
constexpr std::size_t kShownBytes = 8;

// Owns the descriptor. A copy would close it twice, so pass it by reference.
struct OpenFile {
  int fd = -1;
  std::uint64_t size = 0;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Fills an object of the caller's, whose destructor closes the descriptor even when a fault is
// thrown after the open.
void openOrFault(const std::string& name, OpenFile& f) {
  f.fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0)
    throw BatchFault{printableName(name) + ": " + std::strerror(errno)};
  // Opening a directory for reading succeeds, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) throw BatchFault{printableName(name) + ": " + std::strerror(EISDIR)};
  f.size = static_cast<std::uint64_t>(st.st_size);
  // For a device st_size does not give the capacity, so the end is sought instead; a failed seek
  // counts as size 0. shownBytes is unaffected by the moved position because pread takes its own
  // offset.
  if (!S_ISREG(st.st_mode)) {
    const off_t end = ::lseek(f.fd, 0, SEEK_END);
    f.size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  }
}

// The first bytes of a run on one side, as hexadecimal digits: those the
// comparison saw, or read here where the run began at the end of a piece.
std::string shownBytes(const OpenFile& f, std::uint64_t offset, std::uint64_t length,
                       const std::uint8_t* seen, std::size_t count) {
  std::uint8_t bytes[kShownBytes];
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kShownBytes, length));
  ssize_t got = static_cast<ssize_t>(want);
  // The bytes already seen serve only if they cover all that is wanted: a run of 3 wants 3, a run
  // of 500 wants 8. A short or failed pread shows fewer digits or none, as the loop stops at got.
  if (count >= want) std::memcpy(bytes, seen, want);
  else got = ::pread(f.fd, bytes, want, static_cast<off_t>(offset));
  std::string out;
  // Room for a blank, two digits and the terminating null.
  char hex[4];
  for (ssize_t i = 0; i < got; ++i) {
    std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", bytes[i]);
    out += hex;
  }
  return out;
}

const char* stateWord(ByteState s) {
  switch (s) {
    case ByteState::OnlyFirst: return "first-only";
    case ByteState::OnlySecond: return "second-only";
    default: return "differ";
  }
}

}  // namespace

bool printComparison(const BatchRequest& request, BatchOutput& out) {
  OpenFile a, b;
  openOrFault(request.file, a);
  openOrFault(request.other, b);
  FileCompare compare(a.fd, a.size, b.fd, b.size);
  if (request.json) out.text += '[';
  std::uint64_t runs = 0;
  compare.forEachRun([&](const DiffRun& found, const RunHead& head) {
    const DiffRun* run = &found;
    // A side the run does not reach has no bytes to show: it prints as null in JSON and as "(end
    // of file)" in text.
    const bool first = run->state != ByteState::OnlySecond;
    const bool second = run->state != ByteState::OnlyFirst;
    const std::string x =
        first ? shownBytes(a, run->offset, run->length, head.first, head.firstCount) : "";
    const std::string y =
        second ? shownBytes(b, run->offset, run->length, head.second, head.secondCount) : "";
    if (request.json) {
      out.text += runs == 0 ? "\n" : ",\n";
      out.text += "{\"offset\":";
      appendJsonUnsigned(out.text, run->offset);
      out.text += ",\"length\":";
      appendJsonUnsigned(out.text, run->length);
      out.text += ",\"kind\":";
      appendJsonString(out.text, stateWord(run->state));
      out.text += ",\"first\":";
      if (first) appendJsonString(out.text, x);
      else out.text += "null";
      out.text += ",\"second\":";
      if (second) appendJsonString(out.text, y);
      else out.text += "null";
      out.text += '}';
    } else {
      // Enough for 16 offset digits, a length of at most 20 digits, two blanks and the null.
      char line[64];
      std::snprintf(line, sizeof line, "%016llX %12llu ",
                    static_cast<unsigned long long>(run->offset),
                    static_cast<unsigned long long>(run->length));
      out.text += line;
      out.text += first ? x : std::string("(end of file)");
      out.text += " | ";
      out.text += second ? y : std::string("(end of file)");
      out.text += '\n';
    }
    // Writes once a chunk has gathered; a failed write throws BatchFault out through the
    // comparison.
    out.step();
    ++runs;
    return true;
  });
  // Tested before the run count is trusted: a read that failed early may have reported no run,
  // which would otherwise pass for equal files.
  if (compare.readError() != 0)
    throw BatchFault{"reading the files: " + std::string(std::strerror(compare.readError()))};
  // Without runs the array closes on the same line as "[]".
  if (request.json) out.text += runs == 0 ? "]\n" : "\n]\n";
  return runs == 0;
}

}  // namespace bwx
