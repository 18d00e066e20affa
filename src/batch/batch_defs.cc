#include "batch/batch_defs.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/messages.h"
#include "batch/batch_request.h"
#include "batch/row_output.h"
#include "definitions/def_compiler.h"
#include "definitions/def_examples.h"
#include "definitions/def_file.h"
#include "definitions/def_include.h"
#include "definitions/def_lines.h"
#include "definitions/def_text.h"

namespace bwx {
namespace {

// "BWX.DEF here, A and B": the files tried, in order.
std::string lookedFor(const FilePlaces& places) {
  const std::vector<std::string> files = definitionFiles(places);
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) text += i + 1 == files.size() ? " and " : ", ";
    text += printableName(files[i]);
    if (i == 0) text += " here";
  }
  return text;
}

}  // namespace

std::unique_ptr<DefText> loadBatchDefinitions(const BatchRequest& request,
                                              const FilePlaces& places) {
  auto dt = std::make_unique<DefText>();
  dt->nameGiven = !request.defFile.empty();
  if (dt->nameGiven) dt->fileName = request.defFile;
  const DefLoad load = readDefinitionFile(*dt, places);
  const MessageTable messages;
  std::string text(messages.text(load.fault));
  if (load.fatal) text += std::string(": ") + std::strerror(load.error);
  if (load.fault == msg::CantOpenDefFile && !dt->nameGiven)
    throw BatchFault{text + " (looked for " + lookedFor(places) + ")"};
  // The text is in memory now and is never saved from here.
  if (dt->handle >= 0) ::close(dt->handle);
  dt->handle = -1;
  if (load.fault != 0) throw BatchFault{printableName(dt->fileName) + ": " + text};
  return dt;
}

namespace {

// As the errors pane says it, the word in quotes, behind the place.
std::string faultLine(const DefText& dt, const ErrorEntry& e) {
  std::string line = printableName(dt.fileName) + ":" + std::to_string(e.line + 1) + ": " +
                     std::string(compileErrorText(e.code));
  if (!e.word.empty()) line += " \"" + printableName(e.word) + "\"";
  return line;
}

}  // namespace

void compileOrFault(DefText& dt) {
  if (compileDefinitions(dt).ok()) return;
  const ErrorList& errors = dt.errors;
  std::string text = faultLine(dt, errors.entries[0]);
  if (errors.errorCount > 1)
    text += " (" + std::to_string(errors.errorCount - 1) + " more: bwx --check " +
            printableName(dt.fileName) + ")";
  throw BatchFault{text};
}

namespace {

// The faults of a compiled text, and below the fault of an include line
// those of the file it names, each with the file and line it is in.
void appendExample(const ConstructExample& example, std::string& text) {
  std::string_view lines = example.lines;
  while (!lines.empty()) {
    const std::size_t nl = lines.find('\n');
    text += "    ";
    text += lines.substr(0, nl);
    text += '\n';
    if (nl == std::string_view::npos) break;
    lines.remove_prefix(nl + 1);
  }
}

// The construct the fault's line starts with (a keyword or a type), for an
// example of it; null for a line that starts none (a title, an unknown word).
const ConstructExample* exampleOfLine(const DefText& dt, int line) {
  if (line <= 0 || line >= dt.lineCount) return nullptr;
  LineBuffer buf;
  const std::optional<std::string_view> text = prepareLine(dt, line, buf);
  if (!text || lineKind(*text) != LineKind::Field) return nullptr;
  if (includedName(*text)) return exampleFor("include");
  return exampleFor(parseFieldLine(*text, buf).type);
}

void appendFaults(const DefText& dt, BatchOutput& out, bool examples) {
  const ErrorList& errors = dt.errors;
  for (int i = 0; i < errors.errorCount; ++i) {
    const ErrorEntry& e = errors.entries[i];
    out.text += faultLine(dt, e);
    out.text += '\n';
    const ConstructExample* ex = !examples ? nullptr
                                 : e.code == CompileError::InvalidExpression
                                     ? exampleFor("expressions")
                                     : exampleOfLine(dt, e.line);
    if (ex != nullptr) appendExample(*ex, out.text);
    if (e.code != CompileError::IncludedFaults) continue;
    for (const IncludedFile& f : dt.compiled.included)
      if (f.includedBy == dt.fileName && f.includeLine == e.line && f.text)
        appendFaults(*f.text, out, examples);
  }
}

}  // namespace

int checkDefinitions(DefText& dt, BatchOutput& out, bool examples) {
  const int faults = compileDefinitions(dt).faults();
  appendFaults(dt, out, examples);
  return faults;
}

void printConstructExamples(BatchOutput& out) {
  for (const ConstructExample& e : constructExamples()) {
    out.text += e.words;
    out.text += ": ";
    out.text += e.what;
    out.text += '\n';
    appendExample(e, out.text);
  }
}

void listStructures(DefText& dt, BatchOutput& out, GlyphSet glyphs,
                    const std::function<std::vector<int>()>& matching) {
  compileOrFault(dt);
  const std::vector<int> matched = matching ? matching() : std::vector<int>{};
  const auto& array = dt.compiled.structArray;
  for (std::size_t i = 0; i < array.size(); ++i) {
    appendGlyphs(out.text, array[i]->title, glyphs);
    if (array[i]->hidden()) out.text += "  (hidden)";
    if (std::find(matched.begin(), matched.end(), static_cast<int>(i)) != matched.end())
      out.text += "  (matches)";
    out.text += '\n';
  }
}

}  // namespace bwx
