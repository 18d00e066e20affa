#pragma once
// The program without its full screen: a structure laid over a file and
// printed as text or JSON, a definition file checked, the structure
// titles listed. Nothing here touches the terminal, and the laid-out file
// is only ever read, through its window.

#include <cstdio>
#include <string>

#include "batch/batch_request.h"
#include "config/file_places.h"
#include "platform/glyphs.h"

namespace bwx {

// Exit statuses of a batch run.
inline constexpr int kBatchDone = 0;
inline constexpr int kBatchFaultsFound = 1;  // --check: the definitions have faults
inline constexpr int kBatchFailed = 2;       // a fault ended the run (one line on err)

// Runs the request: results to out, the one line of a fault (and notices
// such as the end of the file cutting a record short) to err. places
// finds the definition file as the program does; text output draws
// characters in glyphs.
int runBatch(const BatchRequest& request, const FilePlaces& places, std::FILE* out, std::FILE* err,
             GlyphSet glyphs);

// UTF-8 glyphs where the locale's character set is UTF-8, ASCII stand-ins
// otherwise.
GlyphSet localeGlyphs();

}  // namespace bwx
