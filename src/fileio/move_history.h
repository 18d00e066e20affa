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
  // After the move prepared last went through.
  void done(int fd);
  // After it did not.
  void dropPrepared() { prepared_ = {}; }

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
  };
  Move prepared_;
  std::vector<Move> moves_;
  std::size_t done_ = 0;
};

}  // namespace bwx
