/*
 * Scores structures by the magic bytes they state and ranks those that match. magicScore judges
 * one structure at one offset; matchingStructures runs it over the whole array, at the given
 * offset and then at the file's start.
 */
#include "structure/format_match.h"

#include <algorithm>
#include <cstring>

#include "definitions/def_text.h"
#include "structure/structure_view_data.h"

namespace bwx {

int magicScore(const StructDef& def, FileWindow& file, FileOffset offset) {
  if (def.magic.empty()) return -1;
  int score = 0;
  std::uint8_t bytes[256];
  for (const MagicBytes& m : def.magic) {
    const auto n = static_cast<std::uint32_t>(std::min(m.bytes.size(), sizeof bytes));
    // Written as a subtraction, so that offset + m.offset is formed once it is known to stay
    // within kMaxFileSize.
    if (offset > kMaxFileSize - m.offset) return -1;
    if (!readElementBytes(file, offset + m.offset, bytes, n)) return -1;
    if (m.mask.empty()) {
      if (std::memcmp(bytes, m.bytes.data(), n) != 0) return -1;
      score += static_cast<int>(n);
      continue;
    }
    // A byte with digits of any value counts in the score only where it is
    // exact, so that it never outranks a title with a longer exact match.
    for (std::uint32_t k = 0; k < n; ++k) {
      const auto mask = static_cast<std::uint8_t>(m.mask[k]);
      // Bits outside the mask are ignored: with mask 0xF0 and pattern byte 0x40, 0x4A passes and
      // 0x5A fails.
      if (((bytes[k] ^ static_cast<std::uint8_t>(m.bytes[k])) & mask) != 0) return -1;
      if (mask == 0xFF) ++score;
    }
  }
  return score;
}

std::vector<int> matchingStructures(const DefText& dt, FileWindow& file, FileOffset offset) {
  const auto& array = dt.compiled.structArray;
  std::vector<int> out;
  for (FileOffset at : {offset, FileOffset{0}}) {
    std::vector<std::pair<int, int>> scored;  // (score, index)
    for (std::size_t i = 0; i < array.size(); ++i) {
      const int score = magicScore(*array[i], file, at);
      if (score >= 0 && std::find(out.begin(), out.end(), static_cast<int>(i)) == out.end())
        scored.emplace_back(score, static_cast<int>(i));
    }
    // Stable, so equal scores keep their order in structArray.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [score, index] : scored) out.push_back(index);
    // At offset 0 the second pass would repeat the first.
    if (offset == 0) break;
  }
  return out;
}

}  // namespace bwx
