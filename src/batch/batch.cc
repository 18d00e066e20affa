#include "batch/batch.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>

#include "batch/batch_defs.h"
#include "batch/batch_layout.h"
#include "batch/batch_map.h"
#include "definitions/def_text.h"

namespace bwx {

int runBatch(const BatchRequest& request, const FilePlaces& places, std::FILE* out, std::FILE* err,
             GlyphSet glyphs) {
  BatchOutput output(out);
  int status = kBatchDone;
  try {
    if (request.action == BatchAction::Map) {
      printMap(request, output);
      output.flush();
      return kBatchDone;
    }
    std::unique_ptr<DefText> dt = loadBatchDefinitions(request, places);
    switch (request.action) {
      case BatchAction::Map: break;
      case BatchAction::Check:
        status = checkDefinitions(*dt, output) > 0 ? kBatchFaultsFound : kBatchDone;
        break;
      case BatchAction::List: listStructures(*dt, output, glyphs); break;
      case BatchAction::Layout:
        compileOrFault(*dt);
        printLayout(request, *dt, output, err, glyphs);
        break;
    }
    output.flush();
  } catch (const BatchFault& fault) {
    try {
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
  const std::string previous = current ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = ::nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  std::string plain;
  for (char c : codeset)
    if (c != '-' && c != '_')
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return plain == "utf8" ? GlyphSet::Utf8 : GlyphSet::Ascii;
}

}  // namespace bwx
