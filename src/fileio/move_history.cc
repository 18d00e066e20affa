/*
 * Keeps a list of moves with a count of those in effect: entries below done_ can be undone, those
 * from it on redone. A move goes through prepare, then the move itself by the caller, then done,
 * doneTyped or joinTyped. Undo and redo compare the file's length and, where the affected bytes
 * are in the file, their hash before they call moveBytes, and shift done_ only once it succeeds.
 */
#include "fileio/move_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "fileio/bytes_hash.h"
#include "fileio/full_io.h"
#include "fileio/undo_journal.h"

namespace bwx {

namespace {

std::uint64_t lengthOf(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// A hash of count bytes of fd from at on, read a piece at a time; false
// when they cannot be read.
bool hashRange(int fd, std::uint64_t at, std::uint64_t count, std::uint64_t& hash) {
  std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(count, 1u << 20));
  hash = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t n = std::min<std::uint64_t>(bytes.size(), count - done);
    if (!readFullyAt(fd, bytes.data(), n, at + done)) return false;
    // Chained piece by piece, so the result depends on where the pieces end; hashes compare only
    // because the same count is always cut the same way.
    hash = hash * 0x100000001B3ull ^ bytesHash(bytes.data(), n);
    done += n;
  }
  return true;
}

// The copy starts at offset 0 of the target, whatever at is; reverseOf and redo count on that with
// a sourceAt of 0.
bool copyOut(int from, std::uint64_t at, std::uint64_t count, int to) {
  std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(count, 1u << 20));
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t n = std::min<std::uint64_t>(bytes.size(), count - done);
    if (!readFullyAt(from, bytes.data(), n, at + done) || !writeFullyAt(to, bytes.data(), n, done))
      return false;
    done += n;
  }
  return true;
}

// The move that takes r back.
MoveRequest reverseOf(const MoveRequest& r, int removed) {
  MoveRequest back = r;
  back.kind = r.kind == MoveKind::Insert ? MoveKind::Delete : MoveKind::Insert;
  back.sourceFd = r.kind == MoveKind::Delete ? removed : -1;
  back.sourceAt = 0;
  return back;
}

}  // namespace

// The request is kept without the caller's descriptors, so undo and redo rest only on the copy
// held in removed. A delete's bytes must be copied and hashed here, since they are gone from the
// file afterwards.
bool MoveHistory::prepare(int fd, const MoveRequest& r) {
  prepared_ = {};
  prepared_.request = r;
  prepared_.request.sourceFd = -1;
  prepared_.request.sourceAt = 0;
  prepared_.request.keptFd = -1;
  const std::string dir = temporaryDirectory();
  if (r.kind == MoveKind::Insert) {
    if (r.sourceFd < 0) return true;
    // Bytes inserted from another file are kept too: a redo inserts them
    // again, whatever became of that file meanwhile.
    FileDescriptor copy(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!copy || !copyOut(r.sourceFd, r.sourceAt, r.count, copy.get())) return false;
    prepared_.removed = std::move(copy);
    return true;
  }
  FileDescriptor tmp(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!tmp || !copyOut(fd, r.at, r.count, tmp.get()) ||
      !hashRange(fd, r.at, r.count, prepared_.bytesHash))
    return false;
  prepared_.removed = std::move(tmp);
  return true;
}

// An insert is hashed only now, because its bytes were not in the file before. The resize drops
// moves that were taken back, which no longer fit the changed file. prepared_ is emptied even when
// this returns false.
bool MoveHistory::done(int fd) {
  Move m = std::move(prepared_);
  prepared_ = {};
  m.lengthAfter = lengthOf(fd);
  if (m.request.kind == MoveKind::Insert &&
      !hashRange(fd, m.request.at, m.request.count, m.bytesHash))
    return false;
  moves_.resize(done_);
  moves_.push_back(std::move(m));
  done_ = moves_.size();
  return true;
}

bool MoveHistory::doneTyped(int fd) {
  if (!done(fd)) return false;
  Move& m = moves_.back();
  m.typed = true;
  // Without a copy the byte is done again from the request's fill; only a
  // run typed on needs one.
  FileDescriptor copy(::open(temporaryDirectory().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (copy && copyOut(fd, m.request.at, m.request.count, copy.get())) m.removed = std::move(copy);
  return true;
}

// The length test turns down a run once the file has grown or shrunk by other means. A run without
// its copy cannot be continued, as joinTyped writes to that copy.
bool MoveHistory::typedEndsAt(int fd, FileOffset at) const {
  if (done_ == 0 || done_ != moves_.size()) return false;
  const Move& m = moves_.back();
  return m.typed && m.removed && m.request.kind == MoveKind::Insert &&
         m.request.at + m.request.count == at && lengthOf(fd) == m.lengthAfter;
}

// Needs typedEndsAt to have said yes before the byte went in. A run of 3 at 100 takes the byte at
// 103: it goes to offset 3 of the copy, and the hash is taken anew over 4 bytes. On false the move
// and prepared_ stay as they were, so doneTyped can still record the byte.
bool MoveHistory::joinTyped(int fd) {
  // The byte the move prepared last put in stands right behind the run.
  const MoveRequest& added = prepared_.request;
  Move& m = moves_.back();
  std::uint8_t byte = 0;
  std::uint64_t hash = 0;
  if (!readFullyAt(fd, &byte, 1, added.at) ||
      !hashRange(fd, m.request.at, m.request.count + 1, hash) ||
      !writeFullyAt(m.removed.get(), &byte, 1, m.request.count))
    return false;
  m.request.count += 1;
  m.lengthAfter = lengthOf(fd);
  m.bytesHash = hash;
  prepared_ = {};
  return true;
}

bool MoveHistory::amendTyped(int fd, FileOffset at, std::uint8_t value) {
  if (done_ == 0 || done_ != moves_.size()) return false;
  Move& m = moves_.back();
  const bool inside = at >= m.request.at && at < m.request.at + m.request.count;
  if (!m.typed || !inside || (!m.removed && m.request.count != 1)) return false;
  if (!writeFullyAt(fd, &value, 1, at) || ::fdatasync(fd) != 0) return false;
  // A single byte without a copy is redone from fill, so fill has to follow the new value.
  m.request.fill = value;
  if (m.removed) (void)writeFullyAt(m.removed.get(), &value, 1, at - m.request.at);
  // Without the new hash, the next undo would take this write for another program's change.
  return hashRange(fd, m.request.at, m.request.count, m.bytesHash);
}

// request is filled before the checks, so the caller can name the move even when it is refused.
// After a delete only the length can be compared, since the removed bytes are no longer in the
// file.
MoveUndo MoveHistory::undo(int fd, const std::string& fileName, MoveRequest& request) {
  if (!canUndo()) return MoveUndo::Nothing;
  Move& m = moves_[done_ - 1];
  request = m.request;
  // Refused where another program changed the file: its length, or an
  // insert's bytes.
  std::uint64_t hash = 0;
  if (lengthOf(fd) != m.lengthAfter ||
      (m.request.kind == MoveKind::Insert &&
       (!hashRange(fd, m.request.at, m.request.count, hash) || hash != m.bytesHash)))
    return MoveUndo::Changed;
  if (moveBytes(fd, fileName, reverseOf(m.request, m.removed.get())) != MoveOutcome::Done)
    return MoveUndo::Failed;
  // The entry stays in moves_, where redo finds it at index done_.
  --done_;
  return MoveUndo::Done;
}

MoveUndo MoveHistory::redo(int fd, const std::string& fileName, MoveRequest& request) {
  if (!canRedo()) return MoveUndo::Nothing;
  Move& m = moves_[done_];
  request = m.request;
  // The length the file had before the move: an insert of 4 that left 104 bytes began at 100, a
  // delete of 4 that left 96 did too.
  const std::uint64_t lengthBefore = m.request.kind == MoveKind::Insert
                                         ? m.lengthAfter - m.request.count
                                         : m.lengthAfter + m.request.count;
  std::uint64_t hash = 0;
  if (lengthOf(fd) != lengthBefore ||
      (m.request.kind == MoveKind::Delete &&
       (!hashRange(fd, m.request.at, m.request.count, hash) || hash != m.bytesHash)))
    return MoveUndo::Changed;
  MoveRequest again = m.request;
  // The stored request has no source, so the kept copy is put in for this call only.
  if (again.kind == MoveKind::Insert && m.removed) again.sourceFd = m.removed.get();
  if (moveBytes(fd, fileName, again) != MoveOutcome::Done) return MoveUndo::Failed;
  ++done_;
  return MoveUndo::Done;
}

}  // namespace bwx
