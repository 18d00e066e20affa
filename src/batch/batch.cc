/*
 * Carries out one batch request and turns its outcome into an exit status. Comparing, mapping and
 * printing the construct examples need no definition file and return early; the other actions load
 * the definitions first and then check, list or lay out. Results gather in one BatchOutput,
 * flushed at the end of each path. Faults arrive as BatchFault exceptions and are reported in one
 * place.
 */
#include "batch/batch.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>

#include "batch/batch_compare.h"
#include "batch/batch_defs.h"
#include "batch/batch_layout.h"
#include "batch/batch_map.h"
#include "definitions/def_text.h"
#include "fileio/file_window.h"
#include "structure/format_match.h"

namespace bwx {

namespace {

// A file that exists and does not begin as a definition file does.
bool isViewedFile(const std::string& path) {
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened is not taken as a viewed file, so it goes on to
  // loadBatchDefinitions as the definition file.
  if (f == nullptr) return false;
  char head[4] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // A file shorter than three bytes, even an empty one, counts as viewed; testing got first
  // settles that before the letters are compared.
  return got < 3 || std::toupper(static_cast<unsigned char>(head[0])) != 'B' ||
         std::toupper(static_cast<unsigned char>(head[1])) != 'W' ||
         std::toupper(static_cast<unsigned char>(head[2])) != 'X';
}

// Returns indexes into the compiled structArray, matched at offset 0. The definitions must be
// compiled by then: listStructures calls this only after compileOrFault.
std::vector<int> fileMatches(const DefText& dt, const std::string& path) {
  FileWindow file;
  initFileWindow(file, kViewedBufferSize, kViewedHalfWindow, nullptr);
  openFileWindow(path, file);
  std::vector<int> out = matchingStructures(dt, file, 0);
  closeFileWindow(file);
  return out;
}

}  // namespace

int runBatch(const BatchRequest& request, const FilePlaces& places, std::FILE* out, std::FILE* err,
             GlyphSet glyphs) {
  // Declared outside the try block so that the handler can still flush what was gathered.
  BatchOutput output(out);
  int status = kBatchDone;
  try {
    if (request.action == BatchAction::Compare) {
      const bool same = printComparison(request, output);
      output.flush();
      return same ? kBatchDone : kBatchFaultsFound;
    }
    if (request.action == BatchAction::Map) {
      printMap(request, output);
      output.flush();
      return kBatchDone;
    }
    if (request.action == BatchAction::Check && request.defFile.empty()) {
      printConstructExamples(output);
      output.flush();
      return kBatchDone;
    }
    if (request.action == BatchAction::List && !request.file.empty()) {
      // FILE DEF-FILE: the titles of DEF-FILE, those FILE matches marked.
      std::unique_ptr<DefText> dt = loadBatchDefinitions(request, places);
      listStructures(*dt, output, glyphs, [&] { return fileMatches(*dt, request.file); });
      output.flush();
      return kBatchDone;
    }
    if (request.action == BatchAction::List && isViewedFile(request.defFile)) {
      // A file that is no definition file: the titles it matches are marked.
      BatchRequest definitions = request;
      // With no name given, loadBatchDefinitions searches the usual places; the file to match is
      // still taken from the untouched request.
      definitions.defFile.clear();
      std::unique_ptr<DefText> dt = loadBatchDefinitions(definitions, places);
      listStructures(*dt, output, glyphs, [&] { return fileMatches(*dt, request.defFile); });
      output.flush();
      return kBatchDone;
    }
    std::unique_ptr<DefText> dt = loadBatchDefinitions(request, places);
    switch (request.action) {
      case BatchAction::Map:
      case BatchAction::Compare: break;
      case BatchAction::Check:
        status =
            checkDefinitions(*dt, output, request.examples) > 0 ? kBatchFaultsFound : kBatchDone;
        break;
      case BatchAction::List: listStructures(*dt, output, glyphs); break;
      case BatchAction::Layout:
        compileOrFault(*dt);
        printLayout(request, *dt, output, err, glyphs);
        break;
    }
    // Inside the try block, so a failed last write also ends in kBatchFailed.
    output.flush();
  } catch (const BatchFault& fault) {
    try {
      // Results gathered before the fault are written ahead of its message.
      output.flush();
    } catch (const BatchFault&) {
      // The fault that ended the run is the one to tell.
    }
    std::fprintf(err, "bwx: %s\n", fault.text.c_str());
    std::fflush(err);
    return kBatchFailed;
  }
  return status;
}

GlyphSet localeGlyphs() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string behind the pointer.
  const std::string previous = current ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = ::nl_langinfo(CODESET);
  // The environment's locale is in force just long enough to ask for its character set. If it
  // cannot be set, codeset stays empty and the answer is Ascii.
  std::setlocale(LC_CTYPE, previous.c_str());
  std::string plain;
  for (char c : codeset)
    if (c != '-' && c != '_')
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "UTF-8", "utf8" and "UTF_8" all reduce to "utf8".
  return plain == "utf8" ? GlyphSet::Utf8 : GlyphSet::Ascii;
}

}  // namespace bwx
