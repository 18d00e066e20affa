#pragma once
// WrittenRanges: where this program wrote into a file lately, so that
// what was worked out from its bytes (the map) is counted again only
// there. Ranges that touch are joined; past a few ranges the oldest is
// forgotten, and a result from before it is then worked out anew. It may
// name more bytes than were written, never fewer.

#include <cstdint>
#include <optional>
#include <vector>

namespace bwx {

struct WrittenRange {
  std::uint64_t begin = 0, end = 0;
  std::uint32_t revision = 0;  // the file's revision after the write
};

class WrittenRanges {
 public:
  static constexpr std::size_t kKept = 32;

  void note(std::uint64_t offset, std::uint64_t count, std::uint32_t revision);
  // The whole file changed at revision (another program wrote it): a
  // result from before it is worked out anew.
  void forgetBefore(std::uint32_t revision);
  // The ranges written after revision (the file's revision when a result
  // was worked out); nothing when older writes have been forgotten.
  std::optional<std::vector<WrittenRange>> since(std::uint32_t revision) const;

 private:
  std::vector<WrittenRange> ranges_;  // in the order of their last write
  std::uint32_t forgottenUpTo_ = 0;   // revisions up to here may be missing
  bool forgotAny_ = false;
};

}  // namespace bwx
