#pragma once
// A short example of each construct of the definition language, as
// bwx --check --examples prints them: all of them, or the one a faulty
// line starts with beside its fault.

#include <span>
#include <string_view>

namespace bwx {

struct ConstructExample {
  std::string_view words;  // the words the construct starts with, blank-separated
  std::string_view what;   // what it does, one line
  std::string_view lines;  // definition lines, one a line
};

std::span<const ConstructExample> constructExamples();

// The example of the construct whose line starts with word (a type keyword
// gives the field line's; "field" and "expressions" name theirs); null for
// a word that starts none.
const ConstructExample* exampleFor(std::string_view word);

}  // namespace bwx
