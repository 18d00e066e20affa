/*
 * Supports definition files that include others: it reads the include line, finds the path and
 * identity of the file named, maps joined lines back to their file, and adjusts compiled items to
 * their new place. Items hold line numbers and structure pointers, so a move takes two steps:
 * moveItemLines shifts the numbers and clears the pointers, then relinkItems looks the structures
 * up again by title.
 */
#include "definitions/def_include.h"

#include <sys/stat.h>

#include "definitions/compiled_defs.h"
#include "definitions/def_lines.h"
#include "definitions/def_text.h"

namespace bwx {

// A blank and then a name must follow the word, so "includes x" gives nothing. The result is a
// view into prepared and lasts only as long as that text.
std::optional<std::string_view> includedName(std::string_view prepared) {
  constexpr std::string_view kWord = "include";
  if (prepared.size() <= kWord.size() || !sameIgnoringCase(prepared.substr(0, kWord.size()), kWord))
    return std::nullopt;
  std::string_view rest = prepared.substr(kWord.size());
  if (rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  return rest;
}

// A relative name is taken from the including file's folder: /a/b.def and c.def give /a/c.def.
// name must not be empty, as front() is read at once.
std::string includedPath(const std::string& including, std::string_view name) {
  if (name.front() == '/') return std::string(name);
  const std::size_t slash = including.rfind('/');
  if (slash == std::string::npos) return std::string(name);
  return including.substr(0, slash + 1) + std::string(name);
}

std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

LinePlace placeOfLine(const DefText& dt, int line) {
  for (const IncludedFile& f : dt.compiled.included)
    if (f.firstLine >= 0 && line >= f.firstLine && line < f.firstLine + f.lineCount)
      return {f.fileName, line - f.firstLine};
  return {dt.fileName, line};
}

namespace {

// Line 0, the signature line, is where no reference leads: it stays.
std::uint16_t moved(std::uint16_t line, int base) {
  return line == 0 ? line : static_cast<std::uint16_t>(line + base);
}

void moveExpression(Expression& e, int base) {
  for (ExprStep& step : e.steps)
    if (step.outer.empty()) step.ref.line = moved(step.ref.line, base);
}

}  // namespace

void moveItemLines(DefItem& item, int base) {
  item.ref.line = moved(item.ref.line, base);
  moveExpression(item.expression, base);
  moveExpression(item.linkCount, base);
  for (LabelRef* r : {&item.sumField, &item.sumFrom, &item.sumTo}) r->line = moved(r->line, base);
  if (item.untilLine > 0) item.untilLine += base;
  if (item.jump != 0) item.jump += base;
  item.embedded = nullptr;
  for (ChoiceCase& c : item.cases) {
    c.line += base;
    c.target = nullptr;
  }
}

// Run this once the structures the titles name are in defs. Items before from keep their pointers.
void relinkItems(CompiledDefs& defs, std::size_t from) {
  for (std::size_t i = from; i < defs.items.size(); ++i) {
    DefItem& item = defs.items[i];
    if (item.kind == ItemKind::Embed || item.kind == ItemKind::Link || item.kind == ItemKind::Until)
      item.embedded = findEmbeddedStruct(defs, item.text);
    for (ChoiceCase& c : item.cases) c.target = findEmbeddedStruct(defs, c.title);
  }
}

}  // namespace bwx
