#pragma once
// Inserting and deleting bytes in place. The file's tail moves by the
// count, piece by piece, in the file itself (so the file keeps its inode:
// mode, owner, hard links and extended attributes stay as they are). A
// move journal beside the file is committed before each piece, so that a
// move cut short at any point (the program killed, the machine down) is
// finished by recoverMove at the next start, with no byte lost.
//
// The journal ("<dir>/.<name>.bwx-move") holds the move (kind, offset,
// count, old length, piece size) and two slots. Before piece k is written
// to the file, slot k % 2 records k and, where the piece's destination
// overlaps its own source (a shift shorter than a piece), the piece's
// bytes; the file's previous piece is committed before that. Recovery
// takes the valid slot with the highest k, writes that piece again (from
// the slot, or from its source, which no earlier piece touched), and goes
// on with the pieces after it.
//
// A move is taken back part way (Esc) by a second move that puts the
// pieces moved so far back where they came from: an insert by deleting
// the stretch in front of them, a delete by inserting its kept bytes in
// front of them without changing the file's length. Its journal is made
// under another name and renamed over the move's once committed, so that
// a cut before that finishes the move and a cut after it finishes the
// taking back.

#include <cstdint>
#include <string>

#include "fileio/file_window.h"

namespace bwx {

enum class MoveKind : std::uint8_t { Insert, Delete };

struct MoveRequest {
  MoveKind kind = MoveKind::Insert;
  FileOffset at = 0;      // where the bytes go in or come out
  FileOffset count = 0;   // how many
  std::uint8_t fill = 0;  // the value of inserted bytes
  // Bytes moved a piece; tests take small pieces to reach many boundaries.
  // A short tail takes pieces no longer than itself (in whole pages).
  std::uint32_t pieceSize = 8u << 20;
  // Where inserted bytes come from instead, when sourceFd is open: count
  // bytes at sourceAt. The journal keeps a copy, so a cut insert is
  // finished with them.
  int sourceFd = -1;
  FileOffset sourceAt = 0;
  // A delete's bytes, kept from offset 0 of this file by the caller: with
  // them a delete can be taken back part way (MoveWatch::takeBack).
  int keptFd = -1;
};

enum class MoveOutcome : std::uint8_t {
  Done,
  NothingToDo,    // a count of 0
  OutOfRange,     // the offset (or the deleted stretch) lies past the end
  NoRoom,         // the disk cannot take the insert or the journal; nothing changed
  NotRegular,     // only regular files are moved
  JournalFailed,  // the journal could not be made; nothing changed
  Failed,         // a read, write or commit failed part way; the journal stays for recovery
  TakenBack,      // the watch asked for it part way: the file is as it was before
};

// The points of a move between which a failure may fall; a test stops the
// move at each in turn (MoveWatch::cutAt).
enum class MoveStep : std::uint8_t {
  JournalCommitted,   // the journal's move record is on the disk
  LengthSet,          // an insert lengthened the file
  SlotCommitted,      // piece k's slot is on the disk
  PieceWritten,       // piece k is in the file, not yet committed
  Filled,             // the inserted stretch holds its fill
  Truncated,          // a delete shortened the file
  TakeBackCommitted,  // the journal that takes the move back replaced the move's
};

// Thrown out of a move by a watch that cuts it: as if the program had
// been killed there.
struct MoveCut {};

class MoveWatch {
 public:
  virtual ~MoveWatch() = default;
  // After each piece: how many of total are done.
  virtual void progress(std::uint64_t done, std::uint64_t total) {
    (void)done;
    (void)total;
  }
  // Asked after each piece, once progress() has been told: true takes the
  // move back from there (Esc). A move that cannot be taken back any more
  // (every piece is in place, or a delete without its bytes kept) goes on
  // to its end.
  virtual bool takeBack() { return false; }
  // True stops the move dead at that point (a MoveCut is thrown).
  virtual bool cutAt(MoveStep step, std::uint64_t piece) {
    (void)step;
    (void)piece;
    return false;
  }
};

// The journal's name for the file fileName.
[[nodiscard]] std::string moveJournalName(const std::string& fileName);

// How many bytes the move shifts, for the question before a long one.
[[nodiscard]] std::uint64_t bytesToMove(const MoveRequest& r, std::uint64_t length);

// Moves the tail of the file open read-write on fd (named fileName) for r.
[[nodiscard]] MoveOutcome moveBytes(int fd, const std::string& fileName, const MoveRequest& r,
                                    MoveWatch* watch = nullptr);

// What a start found beside the file.
enum class Recovery : std::uint8_t {
  None,       // no journal
  Finished,   // a cut move was finished
  TakenBack,  // a cut move was being taken back: that was finished, the file is as before it
  Dropped,    // a journal that was never committed: the file had not changed
  Failed,     // a journal was there but the move could not be finished
};

// Finishes a move a journal beside fileName records (fd open read-write).
[[nodiscard]] Recovery recoverMove(int fd, const std::string& fileName, MoveWatch* watch = nullptr);

// Whether a journal lies beside fileName.
[[nodiscard]] bool moveJournalExists(const std::string& fileName);

}  // namespace bwx
