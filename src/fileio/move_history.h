#pragma once
// MoveHistory: the inserts and deletes of this run, to take back and do
// again. An insert is taken back by deleting its bytes, a delete by
// inserting the bytes it removed, which it keeps in an unlinked temporary
// file (so a long delete costs no memory).

#include <cstdint>
#include <string>
#include <vector>

#include "fileio/byte_move.h"
#include "fileio/file_descriptor.h"

namespace bwx {

enum class MoveUndo : std::uint8_t {
  Done,
  Nothing,  // no move to take back or do again
  Changed,  // another program changed the file since: nothing written
  Failed,   // the move did not go through (see the outcome)
};

class MoveHistory {
 public:
  // Before a move of fd: keeps what taking it back needs (a delete's
  // bytes); false when they cannot be kept (the move should not go on).
  [[nodiscard]] bool prepare(int fd, const MoveRequest& r);
  // After the move prepared last went through; false when it cannot be
  // kept for undo (its bytes could not be read back).
  [[nodiscard]] bool done(int fd);
  // After it did not.
  void dropPrepared() { prepared_ = {}; }
  // The bytes the delete prepared last removes, kept from offset 0 (-1 for
  // an insert): what taking it back part way puts in again.
  [[nodiscard]] int preparedBytes() const {
    return prepared_.request.kind == MoveKind::Delete ? prepared_.removed.get() : -1;
  }

  // Bytes typed in insert mode, one insert a byte. doneTyped stands for
  // done() after the first and keeps a copy of it for a redo of a longer
  // run. typedEndsAt tells whether the next one, at `at`, continues the
  // last move (a typed insert whose bytes end there, nothing done since);
  // joinTyped then makes it part of that move once it went through, so
  // that one undo takes the typed run back (false: it is no part of it,
  // and goes through doneTyped). amendTyped writes value over the typed
  // byte at `at` (the low digit of a hex byte typed in) and commits it;
  // false, writing nothing, where the last move holds no such byte.
  [[nodiscard]] bool doneTyped(int fd);
  [[nodiscard]] bool typedEndsAt(int fd, FileOffset at) const;
  [[nodiscard]] bool joinTyped(int fd);
  [[nodiscard]] bool amendTyped(int fd, FileOffset at, std::uint8_t value);
  // What the last move did, as its undo names it.
  [[nodiscard]] const MoveRequest* last() const {
    return done_ > 0 ? &moves_[done_ - 1].request : nullptr;
  }

  [[nodiscard]] bool canUndo() const { return done_ > 0; }
  [[nodiscard]] bool canRedo() const { return done_ < moves_.size(); }
  // Takes the last move back, or does the last one taken back again, on fd
  // (open read-write, named fileName). request names what was moved then.
  [[nodiscard]] MoveUndo undo(int fd, const std::string& fileName, MoveRequest& request);
  [[nodiscard]] MoveUndo redo(int fd, const std::string& fileName, MoveRequest& request);
  void clear() {
    moves_.clear();
    done_ = 0;
  }
  // Forgets the moves taken back: a new change ends what could be redone.
  void dropRedo() { moves_.resize(done_); }

 private:
  struct Move {
    MoveRequest request;
    std::uint64_t lengthAfter = 0;
    std::uint64_t bytesHash = 0;  // of the inserted or removed bytes
    FileDescriptor removed;       // a delete's bytes, or those an insert took from a file
    bool typed = false;           // bytes typed in insert mode, kept in removed
  };
  Move prepared_;
  std::vector<Move> moves_;
  std::size_t done_ = 0;
};

}  // namespace bwx
