#pragma once
// UndoJournal: the bytes each command overwrote in the viewed file and the
// bytes it wrote there, one entry per command, so that the last commands can
// be taken back and done again. Saved bytes stay in memory up to a limit and
// go to an unlinked temporary file beyond it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_window.h"
#include "fileio/move_history.h"

namespace bwx {

class SpillAhead;

// The file the journal takes back and writes again: the program's viewed
// file (JournalFile), or bytes in memory in a test.
class JournalTarget {
 public:
  virtual ~JournalTarget() = default;
  // Reads count bytes at offset; false when fewer arrive.
  [[nodiscard]] virtual bool read(FileOffset offset, std::uint8_t* to, std::size_t count) = 0;
  [[nodiscard]] virtual bool write(FileOffset offset, const std::uint8_t* from,
                                   std::size_t count) = 0;
  // The file's length now, and cutting it to a shorter one.
  [[nodiscard]] virtual std::uint64_t length() = 0;
  [[nodiscard]] virtual bool cut(std::uint64_t length) = 0;
  // Commits every write so far to the device.
  [[nodiscard]] virtual bool commit() = 0;
};

enum class JournalOutcome {
  Done,            // the entry's bytes are on disk and committed
  Nothing,         // no entry to take back (or to do again)
  ChangedOutside,  // the file's bytes there are no longer the command's: nothing written
  ReadFailed,      // the file or the journal's own bytes could not be read: nothing written
  WriteFailed,     // a write or the commit failed part way; the entry is kept
  WriteUndone,     // a redo's write failed and what it wrote was taken back
  IsMove,          // the entry is an insert or a delete: moves() takes it back
};

// What one undo or redo did, for the message and the cursor.
struct JournalReport {
  JournalOutcome outcome = JournalOutcome::Nothing;
  std::string command;         // "Replace All", "Edit", ...
  std::uint64_t changes = 0;   // as the command counted them
  FileOffset firstOffset = 0;  // the lowest offset the entry touches
};

// What the user is asked when the journal cannot keep what a command is
// about to overwrite (the temporary folder is full).
inline constexpr std::string_view kWithoutUndoQuestion =
    "Undo has no room for what this overwrites: write it without undo?";

// Where temporary files go: the folder $TMPDIR names when it names one by
// an absolute path, else /tmp.
std::string temporaryDirectory();

class UndoJournal {
 public:
  static constexpr std::size_t kDefaultMemoryLimit = std::size_t{64} << 20;
  // Saved bytes beyond memoryLimit go to a temporary file made (and
  // unlinked at once) in spillDirectory.
  explicit UndoJournal(std::size_t memoryLimit = kDefaultMemoryLimit,
                       std::string spillDirectory = temporaryDirectory());
  ~UndoJournal();
  UndoJournal(const UndoJournal&) = delete;
  UndoJournal& operator=(const UndoJournal&) = delete;

  // Opens the entry of one command. Once it records a range, what was
  // undone can no longer be redone; a command that writes nothing leaves
  // the journal as it was.
  void begin(std::string_view command);
  // Records a range the open entry is about to write: before holds the
  // file's bytes there now, after the bytes the command writes. Call it
  // before the write. Without an open entry it does nothing.
  // False when the bytes cannot be kept (the temporary folder is full):
  // nothing of this range is recorded, what the entry holds stays, and the
  // caller either cancels the write or writes on after abandon().
  bool record(FileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
              std::size_t count);
  // The same, with the bytes there now read from the file fd; false (and
  // nothing of the range recorded) when they cannot be read or kept.
  [[nodiscard]] bool recordFromFile(int fd, FileOffset offset, const std::uint8_t* after,
                                    std::size_t count);
  // The open entry is about to overwrite count bytes of fd from offset on,
  // in file order and in pieces (a block read): a long stretch has its old
  // bytes copied into the temporary file ahead of the writes, from a second
  // thread, and recordFromFile there waits for them instead of reading
  // them. It ends with the entry.
  void expect(int fd, FileOffset offset, std::uint64_t count);
  // Records bytes the open entry is about to add past the file's end, which
  // is at offset now: taking the entry back cuts the file to offset again,
  // as long as the file still ends with exactly these bytes.
  bool recordGrowth(FileOffset offset, const std::uint8_t* after, std::size_t count);
  // Whether count bytes to be overwritten can be kept, as far as can be told
  // before: in memory, or in the room the temporary folder has left.
  [[nodiscard]] bool hasRoomFor(std::uint64_t count) const;
  // Lets go of every entry: the open command goes on without being
  // recorded (what it writes may overlap any older entry).
  void abandon();
  // Closes the open entry; changes is the count its message names, and a
  // command given here names it anew (a replace that turned into Replace
  // All). An entry that recorded nothing is dropped.
  void finish(std::uint64_t changes, std::string_view command = {});

  // Writes the last entry's old bytes back (newest range first) and commits
  // them; refused, with nothing written, when any byte there is neither the
  // command's nor the old one (another process changed it).
  [[nodiscard]] JournalReport undo(JournalTarget& file);
  // Writes the last undone entry's bytes again, by the same rule.
  [[nodiscard]] JournalReport redo(JournalTarget& file);

  // Whether a command is open and still recorded.
  [[nodiscard]] bool recording() const { return open_; }

  // Inserts and deletes take their place among the entries: moves() holds
  // what taking them back needs, the journal their order. Undo goes back
  // through both in the reverse order they were made, so that the offsets
  // an older entry saved name its bytes again by the time it is taken back.
  [[nodiscard]] MoveHistory& moves() { return moves_; }
  // After moves().done(): the move comes next to take back. command names
  // it in reports ("Insert, 4 bytes").
  void recordMove(std::string_view command);
  // Whether the entry undo (or redo) would take next is a move; undo() and
  // redo() then answer IsMove and leave it to moves().
  [[nodiscard]] bool undoIsMove() const { return done_ > 0 && entries_[done_ - 1].move; }
  [[nodiscard]] bool redoIsMove() const { return done_ < entries_.size() && entries_[done_].move; }
  // Names the move undo would take next anew (a typed run that grew).
  void renameMove(std::string_view command) {
    if (undoIsMove()) entries_[done_ - 1].command = std::string(command);
  }
  // After moves() took that move back, or did it again.
  void moveUndone() {
    if (undoIsMove()) --done_;
  }
  void moveRedone() {
    if (redoIsMove()) ++done_;
  }

  [[nodiscard]] bool canUndo() const { return done_ > 0; }
  [[nodiscard]] bool canRedo() const { return done_ < entries_.size(); }
  // Saved bytes held in memory, and whether any went to the temporary file.
  [[nodiscard]] std::size_t bytesInMemory() const { return memoryUsed_; }
  // How many ranges the journal keeps: what its bookkeeping costs beside
  // the bytes.
  [[nodiscard]] std::size_t rangeCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.ranges.size();
    return n;
  }
  [[nodiscard]] bool spilled() const { return spillFd_ >= 0 && spillEnd_ > 0; }

 private:
  // Where a range's saved bytes lie: in the entry's memory or in the
  // temporary file.
  struct Place {
    bool kept = false;
    bool inMemory = true;
    std::uint64_t at = 0;  // in memory: index into the entry's bytes; else file position
    bool zeros = false;    // the bytes were all zero: nothing was written for them
  };
  enum class Side { Old, New };
  // One written range. A large range keeps only its old bytes and a hash of
  // the new ones: undo checks the file against the hash, and keeps the bytes
  // it finds for a redo then. That halves what a block read of gigabytes
  // puts into the temporary file.
  struct Range {
    FileOffset offset = 0;
    std::size_t count = 0;
    bool grown = false;  // added past the file's end: no old bytes
    Place old, fresh;
    std::uint64_t freshHash = 0;
    // A long range taken back once knows its old bytes by their hash too:
    // a redo then checks the file by the two hashes.
    std::uint64_t oldHash = 0;
    bool oldHashed = false;
  };
  struct Entry {
    std::string command;
    std::uint64_t changes = 0;
    bool move = false;  // an insert or a delete, kept by moves_
    std::vector<Range> ranges;
    // Old and new bytes kept in memory, apart, so that a range that goes
    // on where the last one ended (the hits of a dense Replace All) joins it.
    std::vector<std::uint8_t> oldBytes, newBytes;
    std::uint64_t spillHigh = 0;  // where its bytes in the temporary file end
    // Undo takes the ranges front to back (see rangeAt).
    bool inFileOrder = false;
  };
  enum class Direction { Back, Again };
  // The stretches of the file that a check has covered so far.
  class Coverage;

  void start();
  [[nodiscard]] bool addSaved(FileOffset offset, const std::uint8_t* after, std::size_t count);
  void trimSpill();
  [[nodiscard]] bool add(FileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                         std::size_t count, bool grown);
  // Drops the ranges the open entry recorded after the first `kept`.
  void dropRangesAfter(std::size_t kept);
  [[nodiscard]] std::size_t openRanges() const {
    return open_ && started_ ? entries_.back().ranges.size() : 0;
  }
  [[nodiscard]] bool joinLast(Entry& e, FileOffset offset, const std::uint8_t* before,
                              const std::uint8_t* after, std::size_t count, bool grown);
  // What r's new bytes are checked by at undo: a hash of them for a long
  // range, else the bytes; false when they cannot be kept.
  [[nodiscard]] bool keepFresh(Entry& e, Range& r, const std::uint8_t* after);
  [[nodiscard]] bool keep(Entry& e, Side side, const std::uint8_t* bytes, std::size_t count,
                          Place& place);
  // Writes count bytes at spillEnd_ past the page cache; false when that
  // cannot be done (the caller writes them the usual way).
  [[nodiscard]] bool spillDirect(const std::uint8_t* bytes, std::size_t count);
  [[nodiscard]] bool load(const Entry& e, Side side, const Place& place, std::size_t count,
                          std::vector<std::uint8_t>& out) const;
  // The stretch past the file's end that an entry's ranges added.
  struct Growth {
    std::uint64_t from = UINT64_MAX, to = 0;
    [[nodiscard]] bool grew() const { return to > 0; }
  };
  // The index of the kth range undo (or redo) takes.
  [[nodiscard]] static std::size_t rangeAt(const Entry& entry, Direction direction, std::size_t k);
  // Undo and redo: the entry's bytes checked, then written, then committed.
  JournalReport apply(JournalTarget& file, Entry& entry, Direction direction);
  [[nodiscard]] static Growth growthOf(const Entry& entry);
  [[nodiscard]] static bool lengthFits(const Growth& growth, Direction direction,
                                       std::uint64_t length);
  // What the journal held before a check began keeping redo copies.
  struct Kept {
    std::uint64_t spillHigh;
    std::size_t newBytes, memoryUsed;
  };
  [[nodiscard]] JournalOutcome checkRanges(JournalTarget& file, Entry& entry, Direction direction,
                                           std::uint64_t length, FileOffset& firstOffset);
  [[nodiscard]] static bool rangeHolds(const Range& r, const std::vector<std::uint8_t>& now,
                                       const std::vector<std::uint8_t>& old,
                                       const std::vector<std::uint8_t>& fresh, std::size_t present,
                                       Coverage& seen);
  [[nodiscard]] JournalOutcome writeRanges(JournalTarget& file, Entry& entry, Direction direction,
                                           std::size_t& written);
  [[nodiscard]] static bool writeRange(JournalTarget& file, FileOffset offset,
                                       const std::vector<std::uint8_t>& bytes);
  [[nodiscard]] bool takeBackPartOf(JournalTarget& file, Entry& entry, std::size_t reached,
                                    const Growth& growth);
  void dropFrom(std::size_t first);
  void clear();

  std::size_t memoryLimit_;
  std::string spillDirectory_;
  std::vector<Entry> entries_;
  std::size_t done_ = 0;  // entries_[0, done_) can be undone, the rest redone
  bool open_ = false;     // a command is being recorded
  bool started_ = false;  // ... and it has recorded into entries_.back()
  std::string openCommand_;
  std::size_t memoryUsed_ = 0;
  int spillFd_ = -1;
  std::uint64_t spillEnd_ = 0;
  std::vector<std::uint8_t> readBuffer_;  // one piece of old bytes read from the file
  std::unique_ptr<SpillAhead> ahead_;     // the copy expect() started, while it runs
  // The temporary file opened again for writes past the page cache (-1 not
  // yet, -2 not possible), and the aligned buffer such writes go through.
  int spillDirect_ = -1;
  struct FreeBuffer {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, FreeBuffer> directBuffer_;
  MoveHistory moves_;
};

// The entry of one command for as long as the command runs: opened at the
// start, closed with the count of changes when it ends, however it ends.
// Without a journal it records nothing.
class JournalCommand {
 public:
  JournalCommand(UndoJournal* journal, std::string_view command) : journal_(journal) {
    if (journal_ != nullptr) journal_->begin(command);
  }
  ~JournalCommand() {
    if (journal_ != nullptr) journal_->finish(changes, rename);
  }
  JournalCommand(const JournalCommand&) = delete;
  JournalCommand& operator=(const JournalCommand&) = delete;
  std::uint64_t changes = 0;
  std::string_view rename;  // names the entry anew when set

 private:
  UndoJournal* journal_;
};

// The viewed file as the journal's target: positioned reads and writes on
// its descriptor and one commit.
class JournalFile : public JournalTarget {
 public:
  explicit JournalFile(FileWindow& window) : window_(window) {}
  [[nodiscard]] bool read(FileOffset offset, std::uint8_t* to, std::size_t count) override;
  [[nodiscard]] bool write(FileOffset offset, const std::uint8_t* from, std::size_t count) override;
  [[nodiscard]] std::uint64_t length() override;
  [[nodiscard]] bool cut(std::uint64_t length) override;
  [[nodiscard]] bool commit() override;

 private:
  FileWindow& window_;
};

}  // namespace bwx
