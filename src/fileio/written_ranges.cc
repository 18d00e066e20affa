#include "fileio/written_ranges.h"

#include <algorithm>

namespace bwx {

void WrittenRanges::note(std::uint64_t offset, std::uint64_t count, std::uint32_t revision) {
  if (count == 0) return;
  const std::uint64_t end = offset + count;
  // A range that touches one already kept joins it.
  for (WrittenRange& r : ranges_) {
    if (offset <= r.end && end >= r.begin) {
      r.begin = std::min(r.begin, offset);
      r.end = std::max(r.end, end);
      r.revision = revision;
      return;
    }
  }
  ranges_.push_back({offset, end, revision});
  if (ranges_.size() <= kKept) return;
  // The oldest range goes; a result older than it is counted again whole.
  forgotAny_ = true;
  forgottenUpTo_ = std::max(forgottenUpTo_, ranges_.front().revision);
  ranges_.erase(ranges_.begin());
}

void WrittenRanges::forgetBefore(std::uint32_t revision) {
  forgotAny_ = true;
  forgottenUpTo_ = std::max(forgottenUpTo_, revision);
}

std::optional<std::vector<WrittenRange>> WrittenRanges::since(std::uint32_t revision) const {
  if (forgotAny_ && revision < forgottenUpTo_) return std::nullopt;
  std::vector<WrittenRange> out;
  for (const WrittenRange& r : ranges_)
    if (r.revision > revision) out.push_back(r);
  return out;
}

}  // namespace bwx
