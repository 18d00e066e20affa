#include "fileio/byte_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "fileio/bytes_hash.h"
#include "fileio/file_descriptor.h"
#include "fileio/full_io.h"

namespace bwx {

namespace {

constexpr char kMagic[8] = {'B', 'W', 'X', 'M', 'O', 'V', 'E', '1'};
constexpr std::uint64_t kSlotsAt = 4096;

// The move as the journal records it.
struct MoveRecord {
  char magic[8];
  std::uint8_t kind;
  std::uint8_t fill;
  std::uint8_t unused[6];
  std::uint64_t at, count, oldLength, pieceSize;
  std::uint64_t hash;  // of everything above
};

// One slot: the piece begun last (and, for an overlapping piece, its bytes
// behind the record).
struct SlotRecord {
  std::uint64_t index, length, dataHash;
  std::uint64_t hash;  // of the three above
};

std::uint64_t hashOf(const void* bytes, std::size_t count) {
  return bytesHash(static_cast<const std::uint8_t*>(bytes), count);
}

std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// A new or removed name lasts only once its folder is committed.
bool commitFolder(const std::string& fileName) {
  const int dir = ::open(folderOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = ::fsync(dir) == 0;
  ::close(dir);
  return ok;
}

// The arithmetic of one move: which bytes piece k takes and where to.
struct Plan {
  MoveKind kind;
  std::uint64_t at, count, oldLength, pieceSize;
  std::uint8_t fill;
  bool hasData = false;  // the inserted bytes are kept in the journal
  // An insert that leaves the file's length as it is: the stretch from at
  // to oldLength moves on over bytes no longer needed behind it.
  bool bounded = false;
  bool takesBack = false;  // it takes a move back that was stopped part way

  std::uint64_t tailBegin() const { return kind == MoveKind::Insert ? at : at + count; }
  std::uint64_t pieces() const {
    const std::uint64_t tail = oldLength - tailBegin();
    return (tail + pieceSize - 1) / pieceSize;
  }
  // An insert moves the tail from its end backwards, a delete from its
  // start forwards, so that no piece overwrites bytes a later one reads.
  void piece(std::uint64_t k, std::uint64_t& from, std::uint64_t& length, std::uint64_t& to) const {
    if (kind == MoveKind::Insert) {
      const std::uint64_t end = oldLength - k * pieceSize;
      from = end - std::min<std::uint64_t>(pieceSize, end - at);
      length = end - from;
      to = from + count;
    } else {
      from = at + count + k * pieceSize;
      length = std::min<std::uint64_t>(pieceSize, oldLength - from);
      to = from - count;
    }
  }
  // A piece whose destination reaches into its own source cannot be read
  // again after a cut: its bytes go into the slot first.
  bool savesPieces() const { return count < pieceSize; }
  std::uint64_t slotSize() const {
    const std::uint64_t data = savesPieces() ? pieceSize : 0;
    return (sizeof(SlotRecord) + data + 4095) / 4096 * 4096;
  }
  std::uint64_t slotAt(std::uint64_t k) const { return kSlotsAt + (k % 2) * slotSize(); }
  std::uint64_t dataAt() const { return kSlotsAt + 2 * slotSize(); }
  std::uint64_t newLength() const {
    return kind == MoveKind::Insert ? oldLength + count : oldLength - count;
  }
};

MoveRecord recordOf(const Plan& p) {
  MoveRecord r{};
  std::memcpy(r.magic, kMagic, sizeof kMagic);
  r.kind = static_cast<std::uint8_t>(p.kind);
  r.fill = p.fill;
  r.unused[0] = p.hasData ? 1 : 0;
  r.unused[1] = p.bounded ? 1 : 0;
  r.unused[2] = p.takesBack ? 1 : 0;
  r.at = p.at;
  r.count = p.count;
  r.oldLength = p.oldLength;
  r.pieceSize = p.pieceSize;
  r.hash = hashOf(&r, offsetof(MoveRecord, hash));
  return r;
}

bool planOf(const MoveRecord& r, Plan& p) {
  if (std::memcmp(r.magic, kMagic, sizeof kMagic) != 0 ||
      r.hash != hashOf(&r, offsetof(MoveRecord, hash)) || r.kind > 1 || r.pieceSize == 0 ||
      r.count == 0)
    return false;
  p = Plan{static_cast<MoveKind>(r.kind),
           r.at,
           r.count,
           r.oldLength,
           r.pieceSize,
           r.fill,
           r.unused[0] == 1,
           r.unused[1] == 1 && r.kind == static_cast<std::uint8_t>(MoveKind::Insert),
           r.unused[2] == 1};
  return p.tailBegin() <= p.oldLength;
}

void cut(MoveWatch* watch, MoveStep step, std::uint64_t piece) {
  if (watch != nullptr && watch->cutAt(step, piece)) throw MoveCut{};
}

bool lengthIs(int fd, std::uint64_t& length) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  length = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// Whether the disk takes count more bytes behind length: reserved where
// the file system can, else judged by its free room.
bool roomFor(int fd, std::uint64_t length, std::uint64_t count) {
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(length), static_cast<off_t>(count)) ==
      0)
    return true;
  if (errno != EOPNOTSUPP) return false;
  struct statvfs vfs;
  return ::fstatvfs(fd, &vfs) == 0 &&
         std::uint64_t{vfs.f_bavail} * vfs.f_frsize >= count + (1u << 20);
}

// Runs the pieces from first on, then sets the length and the fill. With
// stopped, a watch that asks for it after a piece (while pieces are left)
// ends the run there: TakenBack, with stopped the count of pieces done.
MoveOutcome runPieces(int fd, int journal, const Plan& p, std::uint64_t first, MoveWatch* watch,
                      std::uint64_t* stopped = nullptr) {
  if (p.kind == MoveKind::Insert && !p.bounded) {
    if (::ftruncate(fd, static_cast<off_t>(p.newLength())) != 0) return MoveOutcome::Failed;
    cut(watch, MoveStep::LengthSet, 0);
  }
  const std::uint64_t total = p.pieces();
  std::vector<std::uint8_t> bytes(std::max<std::uint64_t>(
      std::min<std::uint64_t>(p.pieceSize, std::max(p.oldLength, p.count)), 1));
  for (std::uint64_t k = first; k < total; ++k) {
    std::uint64_t from, length, to;
    p.piece(k, from, length, to);
    if (!readFullyAt(fd, bytes.data(), length, from)) return MoveOutcome::Failed;
    // The piece before is on the disk before a slot names a later one.
    if (k > 0 && ::fdatasync(fd) != 0) return MoveOutcome::Failed;
    const std::uint64_t saved = p.savesPieces() ? length : 0;
    SlotRecord slot{k, saved, saved ? hashOf(bytes.data(), saved) : 0, 0};
    slot.hash = hashOf(&slot, offsetof(SlotRecord, hash));
    if (!writeFullyAt(journal, &slot, sizeof slot, p.slotAt(k)) ||
        (saved && !writeFullyAt(journal, bytes.data(), saved, p.slotAt(k) + sizeof slot)) ||
        ::fdatasync(journal) != 0)
      return MoveOutcome::Failed;
    cut(watch, MoveStep::SlotCommitted, k);
    if (!writeFullyAt(fd, bytes.data(), length, to)) return MoveOutcome::Failed;
    cut(watch, MoveStep::PieceWritten, k);
    if (watch != nullptr) watch->progress(k + 1, total);
    if (stopped != nullptr && k + 1 < total && watch->takeBack()) {
      *stopped = k + 1;
      return MoveOutcome::TakenBack;
    }
  }
  // Every piece is in place: a slot past the last says so, for the fill
  // and the cut below reach bytes the pieces were read from.
  SlotRecord over{total, 0, 0, 0};
  over.hash = hashOf(&over, offsetof(SlotRecord, hash));
  if (::fdatasync(fd) != 0 || !writeFullyAt(journal, &over, sizeof over, p.slotAt(total)) ||
      ::fdatasync(journal) != 0)
    return MoveOutcome::Failed;
  if (p.kind == MoveKind::Insert) {
    std::fill(bytes.begin(), bytes.end(), p.fill);
    for (std::uint64_t done = 0; done < p.count;) {
      const std::uint64_t n = std::min<std::uint64_t>(bytes.size(), p.count - done);
      if ((p.hasData && !readFullyAt(journal, bytes.data(), n, p.dataAt() + done)) ||
          !writeFullyAt(fd, bytes.data(), n, p.at + done))
        return MoveOutcome::Failed;
      done += n;
    }
    cut(watch, MoveStep::Filled, 0);
  } else {
    if (::fdatasync(fd) != 0 || ::ftruncate(fd, static_cast<off_t>(p.newLength())) != 0)
      return MoveOutcome::Failed;
    cut(watch, MoveStep::Truncated, 0);
  }
  return ::fdatasync(fd) == 0 ? MoveOutcome::Done : MoveOutcome::Failed;
}

// The valid slot with the highest piece number, if any.
bool lastSlot(int journal, const Plan& p, SlotRecord& best, std::vector<std::uint8_t>& data) {
  bool found = false;
  for (std::uint64_t j = 0; j < 2; ++j) {
    SlotRecord s;
    if (!readFullyAt(journal, &s, sizeof s, p.slotAt(j)) ||
        s.hash != hashOf(&s, offsetof(SlotRecord, hash)) || s.index > p.pieces() ||
        s.index % 2 != j || s.length > p.pieceSize || (found && s.index < best.index))
      continue;
    std::vector<std::uint8_t> bytes(s.length);
    if (s.length && (!readFullyAt(journal, bytes.data(), s.length, p.slotAt(j) + sizeof s) ||
                     hashOf(bytes.data(), s.length) != s.dataHash))
      continue;
    best = s;
    data = std::move(bytes);
    found = true;
  }
  return found;
}

bool copyInto(int to, std::uint64_t toAt, int from, std::uint64_t fromAt, std::uint64_t count) {
  std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(count, 1u << 20));
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t n = std::min<std::uint64_t>(bytes.size(), count - done);
    if (!readFullyAt(from, bytes.data(), n, fromAt + done) ||
        !writeFullyAt(to, bytes.data(), n, toAt + done))
      return false;
    done += n;
  }
  return true;
}

void dropJournal(int journal, const std::string& fileName) {
  ::close(journal);
  // A taking back's journal cut short before it replaced this one goes too.
  ::unlink((moveJournalName(fileName) + ".back").c_str());
  ::unlink(moveJournalName(fileName).c_str());
  (void)commitFolder(fileName);
}

// The move that puts back the pieces p moved before it stopped after
// `done` of them.
Plan takingBack(const Plan& p, std::uint64_t done) {
  Plan back = p;
  back.takesBack = true;
  back.hasData = false;
  back.bounded = false;
  back.fill = 0;
  if (p.kind == MoveKind::Insert) {
    // The moved pieces stand count bytes behind where they came from: the
    // stretch in front of them goes, and the file its added length.
    std::uint64_t from, length, to;
    p.piece(done - 1, from, length, to);
    back.kind = MoveKind::Delete;
    back.at = from;
    back.oldLength = p.newLength();
    return back;
  }
  // The moved pieces stand where the deleted bytes were: they go on again
  // by count, and the kept bytes in front of them.
  back.kind = MoveKind::Insert;
  back.oldLength = p.at + std::min(done * p.pieceSize, p.oldLength - p.tailBegin());
  back.hasData = true;
  back.bounded = true;
  return back;
}

// Makes the journal of back under a name of its own and renames it over
// the move's journal: -1 when that did not happen (the move's journal
// still stands); -2 when it did but the folder could not be committed.
int replaceJournal(const std::string& fileName, const Plan& back, int keptFd) {
  const std::string name = moveJournalName(fileName), temp = name + ".back";
  ::unlink(temp.c_str());  // one left by a taking back cut before it was renamed
  const int journal = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (journal < 0) return -1;
  const MoveRecord record = recordOf(back);
  const auto size = static_cast<off_t>(back.dataAt() + (back.hasData ? back.count : 0));
  const bool made = (::fallocate(journal, 0, 0, size) == 0 || errno == EOPNOTSUPP) &&
                    (!back.hasData || (copyInto(journal, back.dataAt(), keptFd, 0, back.count) &&
                                       ::fdatasync(journal) == 0)) &&
                    writeFullyAt(journal, &record, sizeof record, 0) && ::fdatasync(journal) == 0 &&
                    ::rename(temp.c_str(), name.c_str()) == 0;
  if (!made) {
    ::close(journal);
    ::unlink(temp.c_str());
    return -1;
  }
  if (!commitFolder(fileName)) {
    ::close(journal);
    return -2;
  }
  return journal;
}

// Esc after `done` pieces of p: the pieces go back through a move of their
// own. Where its journal cannot be made the move goes on to its end.
MoveOutcome takeBack(int fd, int journal, const std::string& fileName, const Plan& p,
                     std::uint64_t done, int keptFd, MoveWatch* watch) {
  if (::fdatasync(fd) != 0) {
    ::close(journal);
    return MoveOutcome::Failed;
  }
  const Plan back = takingBack(p, done);
  const int replaced = replaceJournal(fileName, back, keptFd);
  if (replaced == -1) {
    const MoveOutcome out = runPieces(fd, journal, p, done, watch);
    if (out == MoveOutcome::Done) dropJournal(journal, fileName);
    else ::close(journal);
    return out;
  }
  ::close(journal);
  // Either journal, should the folder not hold the new name yet, is true
  // to the file as it stands: the next start finishes one or the other.
  if (replaced == -2) return MoveOutcome::Failed;
  cut(watch, MoveStep::TakeBackCommitted, done);
  if (runPieces(fd, replaced, back, 0, watch) != MoveOutcome::Done) {
    ::close(replaced);
    return MoveOutcome::Failed;
  }
  dropJournal(replaced, fileName);
  return MoveOutcome::TakenBack;
}

}  // namespace

std::string moveJournalName(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const std::string dir = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
  return dir + "." + base + ".bwx-move";
}

bool moveJournalExists(const std::string& fileName) {
  struct stat st;
  return ::lstat(moveJournalName(fileName).c_str(), &st) == 0;
}

std::uint64_t bytesToMove(const MoveRequest& r, std::uint64_t length) {
  const std::uint64_t from = r.kind == MoveKind::Insert ? r.at : r.at + r.count;
  return from < length ? length - from : 0;
}

MoveOutcome moveBytes(int fd, const std::string& fileName, const MoveRequest& r, MoveWatch* watch) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return MoveOutcome::NotRegular;
  const auto length = static_cast<std::uint64_t>(st.st_size);
  if (r.count == 0) return MoveOutcome::NothingToDo;
  const bool fits = r.kind == MoveKind::Insert ? r.at <= length && r.count <= kMaxFileSize - length
                                               : r.at <= length && r.count <= length - r.at;
  if (!fits) return MoveOutcome::OutOfRange;
  // The journal's slots are as long as a piece: no longer than the tail
  // (in whole pages), so a short move asks for little room.
  const std::uint64_t tail = bytesToMove(r, length);
  const auto piece = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::max<std::uint32_t>(r.pieceSize, 1),
                              std::max<std::uint64_t>((tail + 4095) / 4096 * 4096, 4096)));
  const Plan plan{
      r.kind, r.at, r.count, length, piece, r.fill, r.kind == MoveKind::Insert && r.sourceFd >= 0};
  if (r.kind == MoveKind::Insert && !roomFor(fd, length, r.count)) return MoveOutcome::NoRoom;

  const std::string name = moveJournalName(fileName);
  const int journal = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (journal < 0) return MoveOutcome::JournalFailed;
  const MoveRecord record = recordOf(plan);
  const auto journalSize = static_cast<off_t>(plan.dataAt() + (plan.hasData ? plan.count : 0));
  if (::fallocate(journal, 0, 0, journalSize) != 0 && errno != EOPNOTSUPP) {
    dropJournal(journal, fileName);
    return MoveOutcome::NoRoom;
  }
  // The inserted bytes go into the journal before the record that names
  // them, so that a record on the disk always has its bytes there.
  if (plan.hasData && !copyInto(journal, plan.dataAt(), r.sourceFd, r.sourceAt, r.count)) {
    dropJournal(journal, fileName);
    return MoveOutcome::JournalFailed;
  }
  if ((plan.hasData && ::fdatasync(journal) != 0) ||
      !writeFullyAt(journal, &record, sizeof record, 0) || ::fdatasync(journal) != 0 ||
      !commitFolder(fileName)) {
    dropJournal(journal, fileName);
    return MoveOutcome::JournalFailed;
  }
  cut(watch, MoveStep::JournalCommitted, 0);
  // A delete is taken back with its bytes, which only the caller keeps.
  const bool mayTakeBack = watch != nullptr && (r.kind == MoveKind::Insert || r.keptFd >= 0);
  std::uint64_t stopped = 0;
  const MoveOutcome out = runPieces(fd, journal, plan, 0, watch, mayTakeBack ? &stopped : nullptr);
  if (out == MoveOutcome::TakenBack)
    return takeBack(fd, journal, fileName, plan, stopped, r.keptFd, watch);
  if (out != MoveOutcome::Done) {
    ::close(journal);
    return out;
  }
  dropJournal(journal, fileName);
  return out;
}

Recovery recoverMove(int fd, const std::string& fileName, MoveWatch* watch) {
  const int journal = ::open(moveJournalName(fileName).c_str(), O_RDWR | O_CLOEXEC);
  if (journal < 0) return errno == ENOENT ? Recovery::None : Recovery::Failed;
  MoveRecord record;
  Plan plan{};
  std::uint64_t length = 0;
  if (!readFullyAt(journal, &record, sizeof record, 0) || !planOf(record, plan)) {
    // The move record never reached the disk whole: nothing had moved.
    dropJournal(journal, fileName);
    return Recovery::Dropped;
  }
  const bool known = lengthIs(fd, length);
  const Recovery finished = plan.takesBack ? Recovery::TakenBack : Recovery::Finished;
  // A delete that had cut the file short was over but for the journal.
  if (known && plan.kind == MoveKind::Delete && length == plan.newLength()) {
    if (::fdatasync(fd) != 0) {
      ::close(journal);
      return Recovery::Failed;
    }
    dropJournal(journal, fileName);
    return finished;
  }
  const bool fits = plan.bounded ? length >= plan.newLength()
                                 : length == plan.oldLength || length == plan.newLength();
  if (!known || !fits) {
    ::close(journal);
    return Recovery::Failed;
  }
  SlotRecord slot{};
  std::vector<std::uint8_t> data;
  std::uint64_t next = 0;
  if (lastSlot(journal, plan, slot, data) && slot.index == plan.pieces()) {
    next = slot.index;  // all moved: only the fill or the cut is left
  } else if (lastSlot(journal, plan, slot, data)) {
    std::uint64_t from, count, to;
    plan.piece(slot.index, from, count, to);
    if (plan.kind == MoveKind::Insert && !plan.bounded &&
        ::ftruncate(fd, static_cast<off_t>(plan.newLength())) != 0) {
      ::close(journal);
      return Recovery::Failed;
    }
    // The piece begun last is written again whole: from the slot, or from
    // its source where it could not reach that.
    if (data.empty()) {
      data.resize(count);
      if (!readFullyAt(fd, data.data(), count, from)) data.clear();
    }
    if (data.size() != count || !writeFullyAt(fd, data.data(), count, to)) {
      ::close(journal);
      return Recovery::Failed;
    }
    next = slot.index + 1;
  }
  if (runPieces(fd, journal, plan, next, watch) != MoveOutcome::Done) {
    ::close(journal);
    return Recovery::Failed;
  }
  dropJournal(journal, fileName);
  return finished;
}

}  // namespace bwx
