#pragma once
// MapScanner: counts the cells of a FileMap that are not known yet, from
// the file's own reads, on threads of its own. The stretches a sparse file
// keeps as holes are counted as zeros without being read. What is counted
// goes into the map as each cell completes, so a view can draw it while
// the scan goes on; stopping keeps every cell counted so far.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "map/byte_stats.h"
#include "map/file_map.h"

namespace bwx {

class MapScanner {
 public:
  // Reads go to fd with pread; map must outlive the scanner. threads 0:
  // as many as the machine runs at once (at most eight).
  MapScanner(int fd, FileMap& map, unsigned threads = 0);
  ~MapScanner();
  MapScanner(const MapScanner&) = delete;
  MapScanner& operator=(const MapScanner&) = delete;

  // Ends the scan at the next piece and waits for the threads.
  void stop();
  // Waits until every cell is counted (or a read failed, or stop).
  void wait();
  bool running() const { return running_.load(); }

  // Held while reading the map during a scan.
  std::mutex& mutex() { return mutex_; }
  // Bytes counted so far of the bytes the scan set out to count.
  std::uint64_t bytesDone() const { return bytesDone_.load(); }
  std::uint64_t bytesToDo() const { return bytesToDo_; }
  // Bytes read from the file: the holes of a sparse file are not.
  std::uint64_t bytesRead() const { return bytesRead_.load(); }
  // The errno of a read that failed, 0 while none did.
  int readError() const { return readError_.load(); }

 private:
  struct Piece {
    std::uint32_t cell = 0;
    std::uint64_t offset = 0, length = 0;
  };
  bool nextPiece(Piece& piece);  // with mutex_ held
  void locateData();             // with mutex_ held
  void addToCell(std::uint32_t cell, const ByteCounts& counts, std::uint64_t length);
  void work();
  void finished();

  int fd_;
  FileMap& map_;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false}, running_{false};
  std::atomic<int> readError_{0};
  std::atomic<std::uint64_t> bytesDone_{0}, bytesRead_{0};
  std::uint64_t bytesToDo_ = 0;
  unsigned active_ = 0;

  // Where the next piece starts: the cell and the offset in it.
  std::uint32_t cell_ = 0;
  std::uint64_t pos_ = 0;
  // The next stretch of data at or after pos_ ([dataBegin_, dataEnd_));
  // bytes before it are a hole. Asked again once pos_ passes dataEnd_.
  std::uint64_t dataBegin_ = 0, dataEnd_ = 0;
  // Cells under way: what their pieces have counted so far.
  std::map<std::uint32_t, ByteCounts> partial_;
};

// What one whole scan did.
struct MapScanResult {
  int error = 0;  // the errno of a failed read, 0 when every cell is known
  std::uint64_t bytesRead = 0;
};

// Maps the cells of map that are not known yet and waits for the end.
MapScanResult scanFileMap(int fd, FileMap& map, unsigned threads = 0);

}  // namespace bwx
