#pragma once
// The definition file of a batch run: found and read as the program does,
// compiled, checked, its titles listed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_fault.h"
#include "config/file_places.h"
#include "platform/glyphs.h"

namespace bwx {

struct BatchRequest;
struct DefText;

// The definition text named by the request, or found as the program finds
// it (definitionFiles). A file that cannot be found or read is a fault.
std::unique_ptr<DefText> loadBatchDefinitions(const BatchRequest& request,
                                              const FilePlaces& places);

// Compiles the text; faults in it end the run with the first one
// ("DEF-FILE:LINE: message").
void compileOrFault(DefText& dt);

// Every fault of the text, one "DEF-FILE:LINE: message" line each; the
// number of faults.
int checkDefinitions(DefText& dt, BatchOutput& out, bool examples = false);
// An example of every construct of the definition language.
void printConstructExamples(BatchOutput& out);

// Every structure title in text order, hidden ones marked, and those that
// matching (when given) names as the file's own.
void listStructures(DefText& dt, BatchOutput& out, GlyphSet glyphs,
                    const std::function<std::vector<int>()>& matching = {});

}  // namespace bwx
