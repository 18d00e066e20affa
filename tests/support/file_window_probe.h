#pragma once
// Sets up file windows that no file system here can hold (a file of many
// GiB) for the tests of the offset arithmetic over them.

#include "fileio/file_window.h"

namespace bwx {

struct FileWindowProbe {
  // Makes w look as if it were loaded at start from a file of length
  // bytes and held count of them; the bytes it holds are not touched.
  static void pretendLoaded(FileWindow& w, FileOffset length, FileOffset start,
                            std::uint16_t count) {
    w.fileSize_ = length;
    w.windowStart_ = w.loadedAt_ = start;
    w.bytesInBuffer_ = count;
    w.windowEnd_ = start + count;
  }
  // Only the length the window last took, as after a load.
  static void pretendLength(FileWindow& w, FileOffset length) { w.fileSize_ = length; }
};

}  // namespace bwx
