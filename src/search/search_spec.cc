/*
 * Upper-cases a search pattern byte by byte, handling at most kMaxPattern bytes of it.
 */
#include "search/search_spec.h"

#include "base/text_helpers.h"

namespace bwx {

void fillUpperPattern(SearchSpec& spec) {
  for (int i = 0; i < spec.patternLength && i < kMaxPattern; ++i)
    spec.upperPattern[i] = upperCase(spec.pattern[i]);
}

}  // namespace bwx
