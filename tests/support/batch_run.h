#pragma once
// Runs batch mode from the words of a command line, as main() would, and
// keeps what it wrote to standard output and standard error.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch.h"
#include "config/file_places.h"
#include "core/command_line.h"

namespace bwx::test {

struct BatchRun {
  int status = -1;
  std::string out, err;
};

// words are the arguments after the program's name.
inline BatchRun runBatchWords(std::vector<std::string> words,
                              const FilePlaces& places = FilePlaces{"bwx", {}},
                              GlyphSet glyphs = GlyphSet::Ascii) {
  words.insert(words.begin(), "bwx");
  const CommandLine cl = parseCommandLineOptions(words);
  EXPECT_EQ(cl.action, StartAction::Batch) << cl.problem;
  char *out = nullptr, *err = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* o = ::open_memstream(&out, &outSize);
  std::FILE* e = ::open_memstream(&err, &errSize);
  BatchRun r;
  r.status = runBatch(cl.batch, places, o, e, glyphs);
  std::fclose(o);
  std::fclose(e);
  r.out.assign(out, outSize);
  r.err.assign(err, errSize);
  std::free(out);
  std::free(err);
  return r;
}

}  // namespace bwx::test
