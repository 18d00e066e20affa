#include "definitions/def_compiler.h"

#include "console/dialogs.h"
#include "definitions/def_file.h"
#include "definitions/def_lines.h"
#include "definitions/def_text.h"
#include "definitions/type_table.h"

namespace bwx {

namespace {

using E = CompileError;

// Checks the label, type and count of one field line of structure def.
void checkFieldLine(DefText& dt, int i, const StructDef& def, const FieldLine& f) {
  ErrorList& errors = dt.errors;
  // A label cut to its limit could label nothing: it is a fault of its own
  // line, not of the line that uses it.
  if (f.labelCut) errors.addError(i, E::LabelTooLong, f.label);
  else if (!f.label.empty() && findLabelLine(dt, f.label, def, i) >= 0)
    errors.addError(i, E::DoubleLabel, f.label);
  if (f.type.empty()) return;
  int type = f.typeCut ? -1 : findType(f.type);
  if (type < 0) {
    errors.addError(i, E::InvalidId, f.type);
    return;
  }
  const DataType& t = dataType(type);
  if (!f.label.empty() && !t.has(typeflag::labelable))
    errors.addError(i, E::LabelNonValid, f.label);
  if (f.count.empty()) {
    errors.addError(i, E::MissingFollower);
  } else if (t.has(typeflag::splitField)) {
    // A bit-by-bit split count means the same however much of it is read.
    bool bitByBit = f.count.front() == '0';
    if (!checkSplitSpec(f.count, t.size) || (f.countCut && !bitByBit))
      errors.addError(i, E::InvalidSplitByte, f.count);
  } else if (startsWithDigit(f.count)) {
    if (f.countCut || !parseCountNumber(f.count)) errors.addError(i, E::InvalidFollower, f.count);
  } else if (f.countCut || findLabelLine(dt, f.count, def, i) < 0) {
    errors.addError(i, E::LabelNotFound, f.count);
  }
}

// Reads the lines after the signature; returns the number of structures
// or -1 after a fault that stops the run.
int checkLines(DefText& dt) {
  CompiledDefs& defs = dt.compiled;
  LineBuffer buf;
  int result = 0;
  for (int i = 1; i < dt.lineCount && result >= 0; ++i) {
    std::string_view text = *prepareLine(dt, i, buf);
    LineKind kind = lineKind(text);
    if (kind == LineKind::Empty || kind == LineKind::Remark) continue;
    if (kind == LineKind::Title) {
      std::string title = normaliseTitle(text.substr(1));
      if (!defs.structList.empty())
        defs.structList.back().lineCount =
            static_cast<std::uint16_t>(i - defs.structList.back().bodyStart);
      if (findStructByTitle(defs, title)) dt.errors.addError(i, E::RedefineStructure, title);
      defs.structList.push_back({static_cast<std::uint16_t>(i + 1), 0, 0, std::move(title)});
      ++result;
      continue;
    }
    if (result == 0) return dt.errors.addError(i, E::NoStructureTitle);
    checkFieldLine(dt, i, defs.structList.back(), parseFieldLine(text, buf));
  }
  return result;
}

// Every embedding line must name a structure; run once all titles are known.
int checkEmbedding(DefText& dt, int result) {
  LineBuffer buf;
  for (int i = 1; i < dt.lineCount; ++i) {
    std::string_view text = *prepareLine(dt, i, buf);
    if (lineKind(text) != LineKind::Field) continue;
    FieldLine f = parseFieldLine(text, buf);
    int type = findType(f.type);
    if (type < 0 || !dataType(type).has(typeflag::embedStructure)) continue;
    if (f.textCut || !findEmbeddedStruct(dt.compiled, f.text)) {
      dt.errors.addError(i, E::StructureNotFound, f.text);
      result = -1;
    }
  }
  return result;
}

int finish(DefText& dt, int result) {
  if (dt.errors.errorCount == 0) {
    dt.compileState = 2;
    dt.structCount = static_cast<std::int16_t>(result);
    return result;
  }
  dt.structCount = -1;
  dt.currentLine = static_cast<std::int16_t>(dt.errors.firstErrorLine().value_or(dt.currentLine));
  return -dt.errors.errorCount;
}

}  // namespace

int compileDefinitions(DefText& dt) {
  dt.errors.clearErrors();
  int result = dt.structCount;
  if (dt.lineCount == 0) {
    dt.errors.addError(0, E::NotLoaded);
    return finish(dt, result);
  }
  if (dt.compileState == 2 && !dt.changed) return finish(dt, result);
  dt.compileState = 1;
  dt.compiled.clear();
  dt.menu.menuTop = dt.menu.menuSelection = 0;
  std::uint16_t version = checkSignature(dt);
  if (version != kDefVersion) {
    dt.errors.addError(0, version == 0 ? E::InvalidSignature : E::InvalidVersion);
    return finish(dt, 0);
  }
  result = checkLines(dt);
  if (dt.errors.errorCount == 0 && result > 0) {
    CompiledDefs& defs = dt.compiled;
    defs.structList.back().lineCount =
        static_cast<std::uint16_t>(dt.lineCount - defs.structList.back().bodyStart);
    result = checkEmbedding(dt, result);
    if (result >= 0)
      for (StructDef& def : defs.structList) defs.structArray.push_back(&def);
  }
  return finish(dt, result);
}

int compileDefText(DefText& dt, Console& c) {
  if (dt.lineCount > 0 && !dt.testMode && dt.changed && askYesNo(c, msg::SaveDefFile) == Reply::Yes)
    saveDefText(dt, c);
  return compileDefinitions(dt);
}

}  // namespace bwx
