/*
 * Condenses one fstat call into a value that callers compare for equality.
 */
#include "fileio/file_stamp.h"

#include <sys/stat.h>

namespace bwx {

FileStamp fileStamp(int fd) {
  struct stat st {};
  // Two failures in a row give equal stamps, which noticeChangesByOthers reads as no change.
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          st.st_mtim.tv_sec,
          st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec,
          st.st_ctim.tv_nsec};
}

}  // namespace bwx
