#include "fileio/undo_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bwx {

namespace {

// Ranges are kept in pieces of at most this many bytes, so that taking one
// back never needs more than two such buffers at a time.
constexpr std::size_t kPiece = std::size_t{1} << 20;

bool preadAll(int fd, std::uint8_t* to, std::size_t count, std::uint64_t at) {
  while (count > 0) {
    ssize_t n = ::pread(fd, to, count, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    at += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool pwriteAll(int fd, const std::uint8_t* from, std::size_t count, std::uint64_t at) {
  while (count > 0) {
    ssize_t n = ::pwrite(fd, from, count, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    from += n;
    at += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// An unlinked file in directory: it disappears with the program.
int makeSpillFile(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = directory + "/bwx-undo-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

UndoJournal::UndoJournal(std::size_t memoryLimit, std::string spillDirectory)
    : memoryLimit_(memoryLimit), spillDirectory_(std::move(spillDirectory)) {}

UndoJournal::~UndoJournal() {
  if (spillFd_ >= 0) ::close(spillFd_);
}

void UndoJournal::begin(std::string_view command) {
  if (open_) finish(0);
  dropFrom(done_);
  Entry e;
  e.command = std::string(command);
  e.spillStart = spillEnd_;
  entries_.push_back(std::move(e));
  open_ = true;
}

void UndoJournal::record(FileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                         std::size_t count) {
  while (open_ && count > 0) {
    std::size_t n = std::min(count, kPiece);
    Entry& e = entries_.back();
    Range r;
    r.offset = offset;
    r.count = n;
    if (memoryUsed_ + 2 * n <= memoryLimit_) {
      r.at = e.bytes.size();
      e.bytes.insert(e.bytes.end(), before, before + n);
      e.bytes.insert(e.bytes.end(), after, after + n);
      memoryUsed_ += 2 * n;
    } else if (!spill(before, after, n, r)) {
      // Nothing of this command can be taken back, and older entries may
      // overlap what it writes unrecorded: the journal starts over empty.
      clear();
      return;
    }
    e.ranges.push_back(r);
    offset += static_cast<FileOffset>(n);
    before += n;
    after += n;
    count -= n;
  }
}

bool UndoJournal::spill(const std::uint8_t* before, const std::uint8_t* after, std::size_t count,
                        Range& r) {
  if (spillFd_ < 0) spillFd_ = makeSpillFile(spillDirectory_);
  if (spillFd_ < 0) return false;
  if (!pwriteAll(spillFd_, before, count, spillEnd_) ||
      !pwriteAll(spillFd_, after, count, spillEnd_ + count))
    return false;
  r.inMemory = false;
  r.at = spillEnd_;
  spillEnd_ += 2 * count;
  return true;
}

void UndoJournal::finish(std::uint64_t changes) {
  if (!open_) return;
  open_ = false;
  if (entries_.back().ranges.empty()) {
    dropFrom(entries_.size() - 1);
    return;
  }
  entries_.back().changes = changes;
  done_ = entries_.size();
}

void UndoJournal::dropFrom(std::size_t first) {
  if (first >= entries_.size()) return;
  for (std::size_t i = first; i < entries_.size(); ++i) memoryUsed_ -= entries_[i].bytes.size();
  spillEnd_ = entries_[first].spillStart;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end());
  // The tail of the temporary file belonged to the dropped entries only.
  if (spillFd_ >= 0 && ::ftruncate(spillFd_, static_cast<off_t>(spillEnd_)) != 0) {
    // A file that cannot shrink only keeps unused bytes until the program ends.
  }
  done_ = std::min(done_, entries_.size());
}

void UndoJournal::clear() {
  open_ = false;
  dropFrom(0);
  done_ = 0;
}

bool UndoJournal::savedBytes(const Range& r, const Entry& e, std::vector<std::uint8_t>& out) const {
  out.resize(2 * r.count);
  if (r.inMemory) {
    std::memcpy(out.data(), e.bytes.data() + r.at, 2 * r.count);
    return true;
  }
  return preadAll(spillFd_, out.data(), 2 * r.count, r.at);
}

JournalReport UndoJournal::apply(JournalTarget& file, Entry& entry, Direction direction) {
  JournalReport report;
  report.command = entry.command;
  report.changes = entry.changes;
  report.firstOffset = entry.ranges.front().offset;
  std::vector<std::uint8_t> saved, now;
  // Every byte is checked before any is written: a refusal changes nothing.
  // A byte may already hold the value being restored (a write that failed
  // half way, then tried again).
  for (const Range& r : entry.ranges) {
    report.firstOffset = std::min(report.firstOffset, r.offset);
    now.resize(r.count);
    if (!savedBytes(r, entry, saved) || !file.read(r.offset, now.data(), r.count)) {
      report.outcome = JournalOutcome::ReadFailed;
      return report;
    }
    for (std::size_t i = 0; i < r.count; ++i) {
      if (now[i] != saved[i] && now[i] != saved[r.count + i]) {
        report.outcome = JournalOutcome::ChangedOutside;
        return report;
      }
    }
  }
  bool back = direction == Direction::Back;
  std::size_t n = entry.ranges.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Range& r = entry.ranges[back ? n - 1 - k : k];
    if (!savedBytes(r, entry, saved) ||
        !file.write(r.offset, saved.data() + (back ? 0 : r.count), r.count)) {
      report.outcome = JournalOutcome::WriteFailed;
      return report;
    }
  }
  report.outcome = file.commit() ? JournalOutcome::Done : JournalOutcome::WriteFailed;
  return report;
}

JournalReport UndoJournal::undo(JournalTarget& file) {
  if (open_ || done_ == 0) return {};
  JournalReport r = apply(file, entries_[done_ - 1], Direction::Back);
  if (r.outcome == JournalOutcome::Done) --done_;
  return r;
}

JournalReport UndoJournal::redo(JournalTarget& file) {
  if (open_ || done_ == entries_.size()) return {};
  JournalReport r = apply(file, entries_[done_], Direction::Again);
  if (r.outcome == JournalOutcome::Done) ++done_;
  return r;
}

bool JournalFile::read(FileOffset offset, std::uint8_t* to, std::size_t count) {
  return window_.handle >= 0 && preadAll(window_.handle, to, count, offset);
}

bool JournalFile::write(FileOffset offset, const std::uint8_t* from, std::size_t count) {
  return window_.openMode == kReadWrite && pwriteAll(window_.handle, from, count, offset);
}

bool JournalFile::commit() { return window_.handle >= 0 && ::fdatasync(window_.handle) == 0; }

}  // namespace bwx
