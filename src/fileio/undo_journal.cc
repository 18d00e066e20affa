#include "fileio/undo_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

#include "fileio/bytes_hash.h"
#include "fileio/full_io.h"
#include "fileio/spill_ahead.h"

namespace bwx {

namespace {

// Ranges are kept in pieces of at most this many bytes, so that taking one
// back never needs more than two such buffers at a time.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// A range this long keeps a hash of its new bytes instead of the bytes.
constexpr std::size_t kHashedRange = std::size_t{64} << 10;

// Writes past the page cache go in whole blocks of this size.
constexpr std::size_t kDirectBlock = 4096;

// A stretch this long has its old bytes saved ahead of the writes.
constexpr std::uint64_t kAheadMinimum = std::uint64_t{4} << 20;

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

// The stretches of the file that earlier ranges covered.
class UndoJournal::Coverage {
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

std::string temporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  struct stat st;
  if (dir != nullptr && dir[0] == '/' && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  return "/tmp";
}

UndoJournal::UndoJournal(std::size_t memoryLimit, std::string spillDirectory)
    : memoryLimit_(memoryLimit), spillDirectory_(std::move(spillDirectory)) {}

UndoJournal::~UndoJournal() {
  ahead_.reset();
  if (spillDirect_ >= 0) ::close(spillDirect_);
  if (spillFd_ >= 0) ::close(spillFd_);
}

void UndoJournal::begin(std::string_view command) {
  if (open_) finish(0);
  openCommand_ = std::string(command);
  started_ = false;
  open_ = true;
}

void UndoJournal::recordMove(std::string_view command) {
  if (open_) finish(0);
  // A move, as any change, ends what could be redone.
  dropFrom(done_);
  Entry e;
  e.command = std::string(command);
  e.move = true;
  entries_.push_back(std::move(e));
  done_ = entries_.size();
}

void UndoJournal::start() {
  // Only a command that changes the file ends what could be redone.
  dropFrom(done_);
  Entry e;
  e.command = openCommand_;
  entries_.push_back(std::move(e));
  started_ = true;
}

bool UndoJournal::record(FileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                         std::size_t count) {
  const std::size_t kept = openRanges();
  if (add(offset, before, after, count, false)) return true;
  dropRangesAfter(kept);
  return false;
}

void UndoJournal::dropRangesAfter(std::size_t kept) {
  if (open_ && started_ && entries_.back().ranges.size() > kept)
    entries_.back().ranges.resize(kept);
}

bool UndoJournal::hasRoomFor(std::uint64_t count) const {
  if (count < kAheadMinimum && memoryUsed_ + count <= memoryLimit_) return true;
  struct statvfs fs;
  const int asked =
      spillFd_ >= 0 ? ::fstatvfs(spillFd_, &fs) : ::statvfs(spillDirectory_.c_str(), &fs);
  return asked == 0 && std::uint64_t{fs.f_bavail} * fs.f_frsize >= count;
}

void UndoJournal::abandon() {
  ahead_.reset();
  clear();
}

void UndoJournal::expect(int fd, FileOffset offset, std::uint64_t count) {
  ahead_.reset();
  if (!open_ || count < kAheadMinimum) return;
  if (spillFd_ < 0) spillFd_ = makeSpillFile(spillDirectory_);
  // Without a temporary file recordFromFile fails as it always did.
  if (spillFd_ < 0) return;
  ahead_ = std::make_unique<SpillAhead>(fd, offset, count, spillFd_,
                                        SpillAhead::alignedPlace(spillEnd_));
  spillEnd_ = ahead_->spillEnd();
}

bool UndoJournal::recordFromFile(int fd, FileOffset offset, const std::uint8_t* after,
                                 std::size_t count) {
  if (!open_) return true;
  const std::size_t kept = openRanges();
  if (ahead_ && ahead_->covers(fd, offset, count)) {
    if (ahead_->waitFor(offset, count) && addSaved(offset, after, count)) return true;
    dropRangesAfter(kept);
    return false;
  }
  // One buffer for every piece: a block read of gigabytes reads its old
  // bytes without a fresh allocation (and its page faults) per piece.
  readBuffer_.resize(std::min(count, kPiece));
  while (count > 0) {
    const std::size_t n = std::min(count, kPiece);
    if (!readFullyAt(fd, readBuffer_.data(), n, offset) ||
        !add(offset, readBuffer_.data(), after, n, false)) {
      // What the command writes now could not be taken back: it is not
      // written unless the user lets it go on without undo.
      dropRangesAfter(kept);
      return false;
    }
    offset += static_cast<FileOffset>(n);
    after += n;
    count -= n;
  }
  return true;
}

// Ranges whose old bytes the copy ahead has put into the temporary file.
bool UndoJournal::addSaved(FileOffset offset, const std::uint8_t* after, std::size_t count) {
  while (open_ && count > 0) {
    if (!started_) start();
    const std::size_t n = std::min(count, kPiece);
    Entry& e = entries_.back();
    Range r;
    r.offset = offset;
    r.count = n;
    r.old = {true, false, ahead_->spillPlace(offset), ahead_->zeros(offset, n)};
    if (!keepFresh(e, r, after)) return false;
    e.spillHigh = std::max<std::uint64_t>(e.spillHigh, r.old.at + n);
    e.ranges.push_back(r);
    offset += static_cast<FileOffset>(n);
    after += n;
    count -= n;
  }
  return true;
}

bool UndoJournal::recordGrowth(FileOffset offset, const std::uint8_t* after, std::size_t count) {
  const std::size_t kept = openRanges();
  if (add(offset, after, after, count, true)) return true;
  dropRangesAfter(kept);
  return false;
}

bool UndoJournal::add(FileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                      std::size_t count, bool grown) {
  while (open_ && count > 0) {
    if (!started_) start();
    std::size_t n = std::min(count, kPiece);
    Entry& e = entries_.back();
    if (joinLast(e, offset, before, after, n, grown)) {
      offset += static_cast<FileOffset>(n);
      before += n;
      after += n;
      count -= n;
      continue;
    }
    Range r;
    r.offset = offset;
    r.count = n;
    r.grown = grown;
    const bool kept = (grown || keep(e, Side::Old, before, n, r.old)) && keepFresh(e, r, after);
    if (!kept) return false;
    e.ranges.push_back(r);
    offset += static_cast<FileOffset>(n);
    before += n;
    after += n;
    count -= n;
  }
  return true;
}

bool UndoJournal::keepFresh(Entry& e, Range& r, const std::uint8_t* after) {
  // Bytes added past the end keep themselves: a write that stopped half
  // way leaves only some of them, which a hash of all could not check.
  if (r.count >= kHashedRange && !r.grown) {
    r.freshHash = bytesHash(after, r.count);
    return true;
  }
  return keep(e, Side::New, after, r.count, r.fresh);
}

bool UndoJournal::joinLast(Entry& e, FileOffset offset, const std::uint8_t* before,
                           const std::uint8_t* after, std::size_t count, bool grown) {
  if (e.ranges.empty() || grown) return false;
  Range& last = e.ranges.back();
  const bool joins = !last.grown && last.offset + last.count == offset &&
                     last.count + count < kHashedRange && last.old.kept && last.old.inMemory &&
                     last.old.at + last.count == e.oldBytes.size() && last.fresh.kept &&
                     last.fresh.inMemory && last.fresh.at + last.count == e.newBytes.size() &&
                     memoryUsed_ + 2 * count <= memoryLimit_;
  if (!joins) return false;
  e.oldBytes.insert(e.oldBytes.end(), before, before + count);
  e.newBytes.insert(e.newBytes.end(), after, after + count);
  memoryUsed_ += 2 * count;
  last.count += count;
  return true;
}

bool UndoJournal::keep(Entry& e, Side side, const std::uint8_t* bytes, std::size_t count,
                       Place& place) {
  std::vector<std::uint8_t>& kept = side == Side::Old ? e.oldBytes : e.newBytes;
  if (memoryUsed_ + count <= memoryLimit_) {
    place = {true, true, kept.size()};
    kept.insert(kept.end(), bytes, bytes + count);
    memoryUsed_ += count;
    return true;
  }
  if (spillFd_ < 0) spillFd_ = makeSpillFile(spillDirectory_);
  if (spillFd_ < 0) return false;
  const bool direct = count >= kHashedRange && count <= kPiece && count % kDirectBlock == 0;
  if (direct) spillEnd_ = SpillAhead::alignedPlace(spillEnd_);
  if (!(direct && spillDirect(bytes, count)) && !writeFullyAt(spillFd_, bytes, count, spillEnd_))
    return false;
  place = {true, false, spillEnd_};
  spillEnd_ += count;
  e.spillHigh = spillEnd_;
  return true;
}

bool UndoJournal::spillDirect(const std::uint8_t* bytes, std::size_t count) {
  // Long stretches (the bytes a block read's undo keeps for a redo) go past
  // the page cache: a gigabyte of them then costs no fresh memory. They
  // go through an aligned buffer of their own, as such writes need.
  if (spillDirect_ == -2) return false;  // the file system takes no such writes
  if (spillDirect_ < 0) {
    const std::string path = "/proc/self/fd/" + std::to_string(spillFd_);
    spillDirect_ = ::open(path.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC);
    if (spillDirect_ < 0) {
      spillDirect_ = -2;
      return false;
    }
  }
  if (!directBuffer_)
    directBuffer_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kDirectBlock, kPiece)));
  if (!directBuffer_) return false;
  std::memcpy(directBuffer_.get(), bytes, count);
  if (writeFullyAt(spillDirect_, directBuffer_.get(), count, spillEnd_)) return true;
  ::close(spillDirect_);
  spillDirect_ = -2;
  return false;
}

bool UndoJournal::load(const Entry& e, Side side, const Place& place, std::size_t count,
                       std::vector<std::uint8_t>& out) const {
  out.resize(count);
  if (!place.kept) return false;
  if (place.zeros) {
    std::fill(out.begin(), out.end(), 0);
    return true;
  }
  if (place.inMemory) {
    const std::vector<std::uint8_t>& kept = side == Side::Old ? e.oldBytes : e.newBytes;
    std::memcpy(out.data(), kept.data() + place.at, count);
    return true;
  }
  return readFullyAt(spillFd_, out.data(), count, place.at);
}

void UndoJournal::finish(std::uint64_t changes, std::string_view command) {
  if (ahead_) {
    ahead_.reset();
    trimSpill();  // what it saved beyond the command's last write
  }
  if (!open_) return;
  open_ = false;
  if (!started_) return;  // it wrote nothing
  started_ = false;
  if (!command.empty()) entries_.back().command = std::string(command);
  if (entries_.back().ranges.empty()) {
    dropFrom(entries_.size() - 1);
    return;
  }
  Entry& e = entries_.back();
  e.changes = changes;
  const bool spilled = std::any_of(e.ranges.begin(), e.ranges.end(),
                                   [](const Range& r) { return r.old.kept && !r.old.inMemory; });
  e.inFileOrder =
      spilled &&
      std::adjacent_find(e.ranges.begin(), e.ranges.end(), [](const Range& a, const Range& b) {
        return std::uint64_t{a.offset} + a.count > b.offset;
      }) == e.ranges.end();
  done_ = entries_.size();
}

void UndoJournal::dropFrom(std::size_t first) {
  if (first >= entries_.size()) return;
  for (std::size_t i = first; i < entries_.size(); ++i)
    memoryUsed_ -= entries_[i].oldBytes.size() + entries_[i].newBytes.size();
  // Moves past the entries kept can no longer be reached.
  if (first >= done_) moves_.dropRedo();
  else moves_.clear();
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end());
  trimSpill();
  done_ = std::min(done_, entries_.size());
}

void UndoJournal::trimSpill() {
  // Beyond the bytes the kept entries have there (and what a copy ahead
  // is still writing), the temporary file holds only bytes no entry needs.
  spillEnd_ = ahead_ ? ahead_->spillEnd() : 0;
  for (const Entry& e : entries_) spillEnd_ = std::max(spillEnd_, e.spillHigh);
  if (spillFd_ >= 0 && ::ftruncate(spillFd_, static_cast<off_t>(spillEnd_)) != 0) {
    // A file that cannot shrink only keeps unused bytes until the program ends.
  }
}

void UndoJournal::clear() {
  open_ = false;
  started_ = false;
  dropFrom(0);
  done_ = 0;
}

UndoJournal::Growth UndoJournal::growthOf(const Entry& entry) {
  Growth g;
  for (const Range& r : entry.ranges) {
    if (!r.grown) continue;
    g.from = std::min<std::uint64_t>(g.from, r.offset);
    g.to = std::max<std::uint64_t>(g.to, std::uint64_t{r.offset} + r.count);
  }
  return g;
}

// Bytes the command added past the end: taken back, the file ends where it
// ended before; done again, it must end there still. A write past the end
// that failed half way (a full disk) left only part of the added bytes:
// those are taken back too.
bool UndoJournal::lengthFits(const Growth& growth, Direction direction, std::uint64_t length) {
  if (!growth.grew()) return true;
  if (direction == Direction::Back) return length >= growth.from && length <= growth.to;
  return length == growth.from;
}

// Undo takes the ranges back newest first, so that where they overlap the
// oldest bytes win. Ranges that lie one after another without overlap,
// their saved bytes in the temporary file (the pieces of a long block
// read), are taken in file order instead: that gives the same bytes, and
// reads the saved bytes, and writes the copies a redo reads, front to
// back, as the kernel reads ahead; backwards each read would wait for
// the disk.
std::size_t UndoJournal::rangeAt(const Entry& entry, Direction direction, std::size_t k) {
  const std::size_t n = entry.ranges.size();
  return direction == Direction::Back && !entry.inFileOrder ? n - 1 - k : k;
}

// Every byte is checked before any is written: a refusal changes nothing.
// The ranges are taken in the order they are written, so where they
// overlap a byte is checked against the range that last gave it its value.
// A byte may already hold the value being restored (a write that failed
// half way, then tried again).
JournalOutcome UndoJournal::checkRanges(JournalTarget& file, Entry& entry, Direction direction,
                                        std::uint64_t length, FileOffset& firstOffset) {
  const bool back = direction == Direction::Back;
  const std::size_t n = entry.ranges.size();
  std::vector<std::uint8_t> old, fresh, now;
  Coverage seen;
  // Copies kept for a redo while checking, let go again when a check fails.
  const Kept before{entry.spillHigh, entry.newBytes.size(), memoryUsed_};
  std::vector<std::size_t> copied;
  const auto refuse = [&](JournalOutcome outcome) {
    for (std::size_t i : copied) entry.ranges[i].fresh = {};
    entry.newBytes.resize(before.newBytes);
    memoryUsed_ = before.memoryUsed;
    entry.spillHigh = before.spillHigh;
    trimSpill();
    return outcome;
  };
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t index = rangeAt(entry, direction, k);
    Range& r = entry.ranges[index];
    firstOffset = std::min(firstOffset, r.offset);
    if (!back && r.grown) continue;  // not in the file until it is written again
    std::size_t present = r.count;
    if (r.grown)
      present = r.offset >= length ? 0 : std::min<std::uint64_t>(r.count, length - r.offset);
    if (present == 0) continue;
    // A hashed range is checked by its hash alone: its saved bytes are
    // read only when they are written back.
    const bool hashed = !r.fresh.kept;
    now.resize(present);
    if (!file.read(r.offset, now.data(), present)) return refuse(JournalOutcome::ReadFailed);
    if (!hashed && r.oldHashed && present == r.count) {
      // Either form whole, as the two hashes tell, is checked without
      // reading the saved bytes; only a mix of the two needs them.
      const std::uint64_t h = bytesHash(now.data(), r.count);
      if (h == r.freshHash || h == r.oldHash) {
        (void)seen.forFresh(r.offset, present, [](std::size_t, std::size_t) { return true; });
        continue;
      }
    }
    if ((!hashed && r.old.kept && !load(entry, Side::Old, r.old, r.count, old)) ||
        (!hashed && !load(entry, Side::New, r.fresh, r.count, fresh)) || (!back && hashed))
      return refuse(JournalOutcome::ReadFailed);
    if (!rangeHolds(r, now, old, fresh, present, seen))
      return refuse(JournalOutcome::ChangedOutside);
    // The file holds the command's bytes (the hash said so): they are what
    // a redo writes again, kept now so that they need not be read twice.
    if (back && hashed) {
      if (!keep(entry, Side::New, now.data(), r.count, r.fresh))
        return refuse(JournalOutcome::WriteFailed);
      copied.push_back(index);
    }
  }
  return JournalOutcome::Done;
}

// Whether the file's bytes now of r are the command's (or, byte by byte,
// the old ones). A hashed range is checked whole.
bool UndoJournal::rangeHolds(const Range& r, const std::vector<std::uint8_t>& now,
                             const std::vector<std::uint8_t>& old,
                             const std::vector<std::uint8_t>& fresh, std::size_t present,
                             Coverage& seen) {
  if (!r.fresh.kept) {
    (void)seen.forFresh(r.offset, present, [](std::size_t, std::size_t) { return true; });
    return present == r.count && bytesHash(now.data(), r.count) == r.freshHash;
  }
  return seen.forFresh(r.offset, present, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (now[i] != fresh[i] && !(r.old.kept && now[i] == old[i])) return false;
    return true;
  });
}

// Writes the ranges one by one, in the order the direction takes them;
// written counts those that went out whole.
JournalOutcome UndoJournal::writeRanges(JournalTarget& file, Entry& entry, Direction direction,
                                        std::size_t& written) {
  const bool back = direction == Direction::Back;
  const std::size_t n = entry.ranges.size();
  std::vector<std::uint8_t> bytes;
  for (written = 0; written < n; ++written) {
    Range& r = entry.ranges[rangeAt(entry, direction, written)];
    if (back && !r.fresh.kept) {
      // The file holds the command's bytes (the hash said so): they are what
      // a redo writes again.
      bytes.resize(r.count);
      if (!file.read(r.offset, bytes.data(), r.count)) return JournalOutcome::ReadFailed;
      if (!keep(entry, Side::New, bytes.data(), r.count, r.fresh))
        return JournalOutcome::WriteFailed;
    }
    if (back && r.grown) continue;  // the cut at the end takes them away
    if (!load(entry, back ? Side::Old : Side::New, back ? r.old : r.fresh, r.count, bytes))
      return JournalOutcome::ReadFailed;
    if (back && r.count >= kHashedRange && !r.grown && !r.oldHashed) {
      r.oldHash = bytesHash(bytes.data(), r.count);
      r.oldHashed = true;
    }
    if (!writeRange(file, r.offset, bytes)) return JournalOutcome::WriteFailed;
  }
  return JournalOutcome::Done;
}

// Writes bytes at offset. When the write fails (a full disk cannot take a
// byte where the file had none), only the stretches that differ from what
// the file holds are written: bytes already in place need no room.
bool UndoJournal::writeRange(JournalTarget& file, FileOffset offset,
                             const std::vector<std::uint8_t>& bytes) {
  if (file.write(offset, bytes.data(), bytes.size())) return true;
  std::vector<std::uint8_t> now(bytes.size());
  if (!file.read(offset, now.data(), now.size())) return false;
  // Equal stretches shorter than this are written over with the rest.
  constexpr std::size_t kGap = 64;
  std::size_t at = 0;
  while (at < bytes.size()) {
    while (at < bytes.size() && bytes[at] == now[at]) ++at;
    if (at == bytes.size()) break;
    std::size_t end = at, same = 0;
    for (std::size_t i = at; i < bytes.size() && same < kGap; ++i) {
      same = bytes[i] == now[i] ? same + 1 : 0;
      if (same == 0) end = i + 1;
    }
    if (!file.write(offset + at, bytes.data() + at, end - at)) return false;
    at = end;
  }
  return true;
}

// After a redo failed at a write: the ranges it reached are taken back
// again, so that the file is as it was before the redo and the entry can
// still be undone or done again. False when that failed too.
bool UndoJournal::takeBackPartOf(JournalTarget& file, Entry& entry, std::size_t reached,
                                 const Growth& growth) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t k = std::min(reached + 1, entry.ranges.size()); k-- > 0;) {
    const Range& r = entry.ranges[k];
    if (r.grown) continue;
    if (!load(entry, Side::Old, r.old, r.count, bytes) || !writeRange(file, r.offset, bytes))
      return false;
  }
  if (growth.grew() && file.length() > growth.from && !file.cut(growth.from)) return false;
  return file.commit();
}

JournalReport UndoJournal::apply(JournalTarget& file, Entry& entry, Direction direction) {
  JournalReport report;
  report.command = entry.command;
  report.changes = entry.changes;
  report.firstOffset = entry.ranges.front().offset;
  const bool back = direction == Direction::Back;
  const Growth growth = growthOf(entry);
  const std::uint64_t length = growth.grew() ? file.length() : 0;
  report.outcome = lengthFits(growth, direction, length)
                       ? checkRanges(file, entry, direction, length, report.firstOffset)
                       : JournalOutcome::ChangedOutside;
  if (report.outcome != JournalOutcome::Done) return report;
  std::size_t written = 0;
  report.outcome = writeRanges(file, entry, direction, written);
  if (report.outcome == JournalOutcome::Done && back && growth.grew() && !file.cut(growth.from))
    report.outcome = JournalOutcome::WriteFailed;
  if (report.outcome == JournalOutcome::Done && !file.commit())
    report.outcome = JournalOutcome::WriteFailed;
  if (report.outcome == JournalOutcome::WriteFailed && !back &&
      takeBackPartOf(file, entry, written, growth))
    report.outcome = JournalOutcome::WriteUndone;
  return report;
}

JournalReport UndoJournal::undo(JournalTarget& file) {
  if (open_ || done_ == 0) return {};
  if (undoIsMove()) return {JournalOutcome::IsMove, entries_[done_ - 1].command, 1, 0};
  JournalReport r = apply(file, entries_[done_ - 1], Direction::Back);
  if (r.outcome == JournalOutcome::Done) --done_;
  return r;
}

JournalReport UndoJournal::redo(JournalTarget& file) {
  if (open_ || done_ == entries_.size()) return {};
  if (redoIsMove()) return {JournalOutcome::IsMove, entries_[done_].command, 1, 0};
  JournalReport r = apply(file, entries_[done_], Direction::Again);
  if (r.outcome == JournalOutcome::Done) ++done_;
  return r;
}

bool JournalFile::read(FileOffset offset, std::uint8_t* to, std::size_t count) {
  return window_.handle() >= 0 && readFullyAt(window_.handle(), to, count, offset);
}

bool JournalFile::write(FileOffset offset, const std::uint8_t* from, std::size_t count) {
  return window_.openMode() == OpenMode::ReadWrite &&
         writeFullyAt(window_.handle(), from, count, offset);
}

std::uint64_t JournalFile::length() {
  struct stat st;
  if (window_.handle() < 0 || ::fstat(window_.handle(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool JournalFile::cut(std::uint64_t length) {
  return window_.openMode() == OpenMode::ReadWrite &&
         ::ftruncate(window_.handle(), static_cast<off_t>(length)) == 0;
}

bool JournalFile::commit() { return window_.handle() >= 0 && ::fdatasync(window_.handle()) == 0; }

}  // namespace bwx
