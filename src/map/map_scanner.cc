#include "map/map_scanner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace bwx {
namespace {

// Small enough that a piece read is still in the core's cache when its
// bytes are counted.
constexpr std::uint64_t kPieceSize = 256 * 1024;
constexpr unsigned kMaxThreads = 8;

}  // namespace

MapScanner::MapScanner(int fd, FileMap& map, unsigned threads) : fd_(fd), map_(map) {
  const MapGeometry& g = map.geometry();
  for (std::uint32_t i = 0; i < g.cellCount; ++i)
    if (!map.known(i)) bytesToDo_ += g.cellLength(i);
  if (bytesToDo_ == 0) return;
  if (threads == 0)
    threads = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
  threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, bytesToDo_ / kPieceSize + 1));
  running_ = true;
  active_ = threads;
  for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { work(); });
}

MapScanner::~MapScanner() { stop(); }

void MapScanner::stop() {
  stop_ = true;
  wait();
}

void MapScanner::wait() {
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

void MapScanner::locateData() {
  const std::uint64_t size = map_.geometry().fileSize;
  const off_t data = ::lseek(fd_, static_cast<off_t>(pos_), SEEK_DATA);
  if (data < 0) {
    // ENXIO: nothing but a hole from here to the end. Any other error:
    // the file system cannot tell, so everything is read.
    dataBegin_ = errno == ENXIO ? size : pos_;
    dataEnd_ = size;
    return;
  }
  const off_t hole = ::lseek(fd_, data, SEEK_HOLE);
  dataBegin_ = static_cast<std::uint64_t>(data);
  dataEnd_ = hole < 0 ? size : std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), size);
  if (dataEnd_ <= dataBegin_) dataEnd_ = size;
}

bool MapScanner::nextPiece(Piece& piece) {
  const MapGeometry& g = map_.geometry();
  while (!stop_ && cell_ < g.cellCount) {
    const std::uint64_t cellEnd = g.cellStart(cell_) + g.cellLength(cell_);
    if (map_.known(cell_) || pos_ >= cellEnd) {
      ++cell_;
      if (cell_ < g.cellCount) pos_ = std::max(pos_, g.cellStart(cell_));
      continue;
    }
    if (pos_ >= dataEnd_) locateData();
    if (pos_ < dataBegin_) {
      const std::uint64_t hole = std::min(dataBegin_, cellEnd) - pos_;
      ByteCounts zeros;
      zeros.addRun(0, hole);
      pos_ += hole;
      addToCell(cell_, zeros, hole);
      continue;
    }
    piece.cell = cell_;
    piece.offset = pos_;
    piece.length = std::min({pos_ + kPieceSize, dataEnd_, cellEnd}) - pos_;
    pos_ += piece.length;
    return true;
  }
  return false;
}

void MapScanner::addToCell(std::uint32_t cell, const ByteCounts& counts, std::uint64_t length) {
  bytesDone_ += length;
  const std::uint64_t cellLength = map_.geometry().cellLength(cell);
  if (counts.total == cellLength && partial_.find(cell) == partial_.end()) {
    map_.setCell(cell, counts);
    return;
  }
  ByteCounts& sum = partial_[cell];
  sum.add(counts);
  if (sum.total < cellLength) return;
  map_.setCell(cell, sum);
  partial_.erase(cell);
}

void MapScanner::work() {
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kPieceSize]);
  for (;;) {
    Piece piece;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!nextPiece(piece)) break;
    }
    std::uint64_t got = 0;
    while (got < piece.length) {
      const ssize_t n = ::pread(fd_, buffer.get() + got, piece.length - got,
                                static_cast<off_t>(piece.offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        readError_ = errno;
        stop_ = true;
        break;
      }
      if (n == 0) break;  // cut short since the map was laid out
      got += static_cast<std::uint64_t>(n);
      bytesRead_ += static_cast<std::uint64_t>(n);
    }
    if (stop_) break;
    ByteCounts counts;
    countBytes(buffer.get(), got, counts);
    // Bytes the file no longer holds count as zeros, as past its end.
    if (got < piece.length) counts.addRun(0, piece.length - got);
    std::lock_guard<std::mutex> lock(mutex_);
    addToCell(piece.cell, counts, piece.length);
  }
  finished();
}

void MapScanner::finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--active_ == 0) {
    partial_.clear();
    running_ = false;
  }
}

MapScanResult scanFileMap(int fd, FileMap& map, unsigned threads) {
  MapScanner scanner(fd, map, threads);
  scanner.wait();
  return {scanner.readError(), scanner.bytesRead()};
}

}  // namespace bwx
