#include "fileio/undo_journal.h"

#include "fileio/full_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>

namespace bwx {

namespace {

// Ranges are kept in pieces of at most this many bytes, so that taking one
// back never needs more than two such buffers at a time.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// The stretches of the file that earlier ranges covered.
class Coverage {
 public:
  // Calls check(from, to) with the indexes relative to offset of each part
  // of [offset, offset + count) no earlier call covered, then covers it
  // all; false as soon as a check is.
  template <typename Check>
  bool forFresh(std::uint64_t offset, std::size_t count, Check check) {
    const std::uint64_t end = offset + count;
    std::uint64_t at = offset;
    auto it = covered_.upper_bound(offset);
    if (it != covered_.begin() && std::prev(it)->second > offset) --it;
    for (; it != covered_.end() && it->first < end; ++it) {
      if (it->first > at && !check(at - offset, it->first - offset)) return false;
      at = std::max(at, it->second);
    }
    if (at < end && !check(at - offset, end - offset)) return false;
    cover(offset, end);
    return true;
  }

 private:
  void cover(std::uint64_t from, std::uint64_t to) {
    auto it = covered_.upper_bound(from);
    if (it != covered_.begin() && std::prev(it)->second >= from) {
      --it;
      from = it->first;
    }
    while (it != covered_.end() && it->first <= to) {
      to = std::max(to, it->second);
      it = covered_.erase(it);
    }
    covered_[from] = to;
  }
  std::map<std::uint64_t, std::uint64_t> covered_;  // start -> end, disjoint
};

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
  add(offset, before, after, count, false);
}

void UndoJournal::recordGrowth(FileOffset offset, const std::uint8_t* after, std::size_t count) {
  add(offset, after, after, count, true);
}

void UndoJournal::add(FileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                      std::size_t count, bool grown) {
  while (open_ && count > 0) {
    std::size_t n = std::min(count, kPiece);
    Entry& e = entries_.back();
    Range r;
    r.offset = offset;
    r.count = n;
    r.grown = grown;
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
  if (!writeFullyAt(spillFd_, before, count, spillEnd_) ||
      !writeFullyAt(spillFd_, after, count, spillEnd_ + count))
    return false;
  r.inMemory = false;
  r.at = spillEnd_;
  spillEnd_ += 2 * count;
  return true;
}

void UndoJournal::finish(std::uint64_t changes, std::string_view command) {
  if (!open_) return;
  open_ = false;
  if (!command.empty()) entries_.back().command = std::string(command);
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
  return readFullyAt(spillFd_, out.data(), 2 * r.count, r.at);
}

JournalReport UndoJournal::apply(JournalTarget& file, Entry& entry, Direction direction) {
  JournalReport report;
  report.command = entry.command;
  report.changes = entry.changes;
  report.firstOffset = entry.ranges.front().offset;
  const bool back = direction == Direction::Back;
  const std::size_t n = entry.ranges.size();
  // Bytes the command added past the end: taken back, the file ends where
  // it ended before; done again, it must end there still.
  std::uint64_t grownFrom = UINT64_MAX, grownTo = 0;
  for (const Range& r : entry.ranges) {
    if (!r.grown) continue;
    grownFrom = std::min<std::uint64_t>(grownFrom, r.offset);
    grownTo = std::max<std::uint64_t>(grownTo, std::uint64_t{r.offset} + r.count);
  }
  const bool grew = grownTo > 0;
  // A write past the end that failed half way (a full disk) left only part
  // of the added bytes: those are taken back too.
  const std::uint64_t length = grew ? file.length() : 0;
  if (grew && (back ? length < grownFrom || length > grownTo : length != grownFrom)) {
    report.outcome = JournalOutcome::ChangedOutside;
    return report;
  }
  std::vector<std::uint8_t> saved, now;
  // Every byte is checked before any is written: a refusal changes nothing.
  // The ranges are taken in the order they are written, so where they
  // overlap a byte is checked against the range that last gave it its
  // value. A byte may already hold the value being restored (a write that
  // failed half way, then tried again).
  Coverage seen;
  for (std::size_t k = 0; k < n; ++k) {
    const Range& r = entry.ranges[back ? n - 1 - k : k];
    report.firstOffset = std::min(report.firstOffset, r.offset);
    if (!back && r.grown) continue;  // not in the file until it is written again
    std::size_t present = r.count;
    if (r.grown) present = r.offset >= length ? 0 : std::min<std::uint64_t>(r.count, length - r.offset);
    if (present == 0) continue;
    now.resize(present);
    if (!savedBytes(r, entry, saved) || !file.read(r.offset, now.data(), present)) {
      report.outcome = JournalOutcome::ReadFailed;
      return report;
    }
    const bool same = seen.forFresh(r.offset, present, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i)
        if (now[i] != saved[i] && now[i] != saved[r.count + i]) return false;
      return true;
    });
    if (!same) {
      report.outcome = JournalOutcome::ChangedOutside;
      return report;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    const Range& r = entry.ranges[back ? n - 1 - k : k];
    if (back && r.grown) continue;  // the cut below takes them away
    if (!savedBytes(r, entry, saved) ||
        !file.write(r.offset, saved.data() + (back ? 0 : r.count), r.count)) {
      report.outcome = JournalOutcome::WriteFailed;
      return report;
    }
  }
  if (back && grew && !file.cut(grownFrom)) {
    report.outcome = JournalOutcome::WriteFailed;
    return report;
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
  return window_.handle >= 0 && readFullyAt(window_.handle, to, count, offset);
}

bool JournalFile::write(FileOffset offset, const std::uint8_t* from, std::size_t count) {
  return window_.openMode == kReadWrite && writeFullyAt(window_.handle, from, count, offset);
}

std::uint64_t JournalFile::length() {
  struct stat st;
  if (window_.handle < 0 || ::fstat(window_.handle, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool JournalFile::cut(std::uint64_t length) {
  return window_.openMode == kReadWrite && ::ftruncate(window_.handle, static_cast<off_t>(length)) == 0;
}

bool JournalFile::commit() { return window_.handle >= 0 && ::fdatasync(window_.handle) == 0; }

}  // namespace bwx
