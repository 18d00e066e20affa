#include "structure/structure_layout.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "definitions/def_expression.h"
#include "definitions/def_lines.h"
#include "definitions/def_text.h"
#include "types/type_table.h"
#include "types/value_format.h"

namespace bwx {
namespace {

// Positions are kept wider than file offsets: a count read from the file
// times an element size, or a step back before the file's start, must
// carry the position past the end of the file instead of wrapping round.
using Position = std::uint64_t;
constexpr Position kOutsideFile = kMaxFileSize + 1;

// The line-start positions one repetition of an embedded structure visited.
struct Span {
  Position lowest = 0;
  Position highest = 0;
  void add(Position p) {
    lowest = std::min(lowest, p);
    highest = std::max(highest, p);
  }
};

// How many lines the layout still reads after the row table is full, to
// find where the record ends; beyond it the record's size is unknown.
constexpr std::uint64_t kLinesAfterCut = std::uint64_t{1} << 20;

class Walker : public ExprContext {
 public:
  Walker(StructureLayout& s, DefText& dt, FileWindow& file, KeepPositions keep)
      : s_(s), dt_(dt), file_(file), keep_(keep) {}

  bool cut() const { return !unseen_.empty(); }
  int errorLine() const { return errorLine_; }
  bool gaveUp() const { return gaveUp_; }

  Position layoutBody(StructDef& def, Position p);

  std::optional<std::int64_t> labelValue(const LabelRef& ref) override;
  std::optional<std::int64_t> labelText(const LabelRef& ref, int bytes) override;
  std::optional<std::int64_t> outerLabel(std::string_view name, int bytes) override;
  std::optional<std::int64_t> labelSum(const LabelRef& ref, std::string_view outer) override;
  std::int64_t fileEnd() override { return static_cast<std::int64_t>(file_.size()); }
  std::int64_t recordStart() override { return static_cast<std::int64_t>(record_); }
  // A record whose counts depend on where it lies is laid out repetition
  // by repetition.
  std::int64_t here() override {
    irregular_ = true;
    return static_cast<std::int64_t>(here_);
  }

 private:
  Position layoutItem(const DefItem& item, int& i, Position p);
  std::optional<std::int64_t> value(const Expression& e);
  std::uint32_t countFrom(const Expression& e);
  const LayoutRow* labelledRow(const LabelRef& ref);
  std::optional<std::int64_t> rowNumber(const LayoutRow& row);
  std::int64_t rowText(const LayoutRow& row, int bytes);
  const LayoutRow* frameRow(std::size_t frame, const LabelRef& ref);
  const LayoutRow* outerRow(std::string_view name);
  LinkScope scopeHere();
  LayoutRow* tableRow(int line);
  Position layoutChoice(const DefItem& item, Position p);
  Position layoutUntil(const DefItem& item, Position p);
  void linksPastTheEnd(int i, int endLine, Position p);
  void addLink(const DefItem& item, Position p, int line);
  void markChecksum(const DefItem& item);
  std::uint32_t countOf(const DefItem& item, Position p);
  std::uint32_t labelCount(const LabelRef& ref);
  std::uint32_t countValue(const LayoutRow& row);
  std::uint32_t terminatedLength(Position p);
  std::uint8_t byteAt(Position p);
  Position repeatBody(StructDef& def, std::uint32_t times, Position p);
  std::uint64_t safeRepeats(const Span& span, std::int64_t delta) const;
  void addRow(int type, Position p, std::uint32_t count, int line);
  void fail(MessageCode code) {
    if (s_.layoutError != 0 || quiet_) return;
    s_.layoutError = code;
    errorLine_ = line_;
  }
  bool stopped() const { return s_.layoutError != 0 || gaveUp_; }
  bool inFile(Position p) const { return p < file_.size(); }
  void countLineAfterCut() {
    if (cut() && ++linesAfterCut_ > kLinesAfterCut) gaveUp_ = true;
  }

  StructureLayout& s_;
  DefText& dt_;
  FileWindow& file_;
  KeepPositions keep_;
  Span span_;
  // Rows made, those past the table included.
  std::uint64_t made_ = 0;
  // Past the table's end: per definition line, the row it would have made
  // last, for the label counts that follow.
  std::vector<LayoutRow> unseen_;
  std::uint64_t linesAfterCut_ = 0;
  bool gaveUp_ = false;
  // The records being laid out, the outermost first: each structure and
  // the index of the first row its record made.
  struct Frame {
    const StructDef* def;
    int firstRow;
  };
  std::vector<Frame> frames_;
  int line_ = -1;  // the body line being laid out
  int errorLine_ = -1;
  Position record_ = 0;     // where the record being laid out started
  Position here_ = 0;       // where the line being laid out starts
  bool bigEndian_ = false;  // ORDER: numbers read most significant byte first
  // A construct whose effect depends on where the record lies ran: the
  // repetitions of its structure are not stepped over in one go.
  bool irregular_ = false;
  bool quiet_ = false;  // faults make no layout error (links past the end)
};

Position Walker::layoutBody(StructDef& def, Position p) {
  if (def.busy != 0) fail(msg::StopRecursive);
  ++def.busy;
  const int endLine = def.bodyStart + def.lineCount;
  const CompiledDefs& defs = dt_.compiled;
  const Position outerRecord = record_;
  const bool outerOrder = bigEndian_;
  record_ = p;
  frames_.push_back({&def, s_.rowCount});
  // A checksum line covers what lies before it, a link line names a place
  // elsewhere, and an AT line may lead back into the file: they are read
  // even where the record has reached the end of the file.
  auto goesOn = [&](int i) {
    const ItemKind kind = defs.item(i).kind;
    return !stopped() && (inFile(p) || kind == ItemKind::Checksum || kind == ItemKind::Link ||
                          kind == ItemKind::At);
  };
  int i = def.bodyStart;
  for (; i < endLine && goesOn(i); ++i) {
    countLineAfterCut();
    line_ = i;
    span_.add(p);
    p = layoutItem(defs.item(i), i, p);
  }
  if (i < endLine && !stopped()) linksPastTheEnd(i, endLine, p);
  frames_.pop_back();
  record_ = outerRecord;
  bigEndian_ = outerOrder;
  def.busy = 0;
  return p;
}

// The record reached the end of the file before line i: the link lines
// that follow still name their places (under the conditions that hold),
// at the end. Nothing else is laid out, and what cannot be computed there
// makes no row rather than a fault.
void Walker::linksPastTheEnd(int i, int endLine, Position p) {
  const CompiledDefs& defs = dt_.compiled;
  bool any = false;
  for (int j = i; j < endLine && !any; ++j) any = defs.item(j).kind == ItemKind::Link;
  if (!any) return;
  quiet_ = true;
  for (; i < endLine && !gaveUp_; ++i) {
    const DefItem& item = defs.item(i);
    line_ = i;
    if (item.kind == ItemKind::Link) {
      addLink(item, p, i);
    } else if (item.kind == ItemKind::If) {
      const std::optional<std::int64_t> v = value(item.expression);
      if (!v || *v == 0) i = item.jump - 1;
    } else if (item.kind == ItemKind::Else) {
      i = item.jump - 1;
    }
  }
  quiet_ = false;
}

// One line's item at position p; the new position. A condition moves i to
// the line it goes on at.
Position Walker::layoutItem(const DefItem& item, int& i, Position p) {
  const DataType& t = dataType(item.type);
  here_ = p;
  switch (item.kind) {
    case ItemKind::Blank:
    case ItemKind::EndIf: break;
    case ItemKind::Remark: addRow(kTypeR, p, 1, i); break;
    case ItemKind::Embed: {
      const std::uint32_t count = countOf(item, p);
      if (item.embedded != nullptr) p = repeatBody(*item.embedded, count, p);
      break;
    }
    case ItemKind::Directive: {
      const std::uint32_t count = countOf(item, p);
      if (t.has(typeflag::toAbsolute)) p = Position{s_.base} + count;
      else if (t.has(typeflag::skipForward)) p += count;
      else p = p >= count ? p - count : kOutsideFile;
      break;
    }
    case ItemKind::Field: {
      const int type = bigEndian_ ? bigEndianTwin(item.type) : item.type;
      std::uint32_t count = countOf(item, p);
      if (t.has(typeflag::lengthPrefixed)) p += 1;
      if (t.has(typeflag::variableLength)) {
        // One number, of as many bytes as its last one says.
        std::uint8_t bytes[10] = {};
        int n = 0;
        while (n < 10 && inFile(p + static_cast<Position>(n))) {
          bytes[n] = byteAt(p + static_cast<Position>(n));
          if ((bytes[n++] & 0x80) == 0) break;
        }
        count = static_cast<std::uint32_t>(n);
        irregular_ = true;
      }
      addRow(type, p, count, i);
      p += t.has(typeflag::splitField) ? Position{t.size} : Position{t.size} * count;
      break;
    }
    case ItemKind::Choice: p = layoutChoice(item, p); break;
    case ItemKind::Until: p = layoutUntil(item, p); break;
    case ItemKind::Link: addLink(item, p, i); break;
    case ItemKind::Checksum: markChecksum(item); break;
    case ItemKind::At: {
      irregular_ = true;
      const std::optional<std::int64_t> v = value(item.expression);
      if (v) p = *v < 0 ? kOutsideFile : static_cast<Position>(*v);
      break;
    }
    case ItemKind::Align: {
      irregular_ = true;
      const Position from = item.alignToFile ? 0 : record_;
      if (p >= from) {
        const Position into = (p - from) % item.alignment;
        if (into != 0) p += item.alignment - into;
      }
      break;
    }
    case ItemKind::Order: {
      const std::optional<std::int64_t> v = value(item.expression);
      if (v) bigEndian_ = *v != 0;
      break;
    }
    case ItemKind::If: {
      irregular_ = true;
      const std::optional<std::int64_t> v = value(item.expression);
      if (v && *v == 0) i = item.jump - 1;
      break;
    }
    case ItemKind::Else: i = item.jump - 1; break;
  }
  return p;
}

std::optional<std::int64_t> Walker::value(const Expression& e) {
  ExprValue v = evaluate(e, *this);
  if (v.fault != 0) fail(v.fault);
  return v.value;
}

// A computed count: a fault when it is negative or beyond 32 bits.
std::uint32_t Walker::countFrom(const Expression& e) {
  const std::optional<std::int64_t> v = value(e);
  if (!v) return 1;
  if (*v < 0 || *v > 0xFFFFFFFF) {
    fail(msg::InvalidCount);
    return 1;
  }
  return static_cast<std::uint32_t>(*v);
}

// The row laid out most recently for a labelled line (each repetition of
// an embedded structure has its own), past the table's end too; null when
// the line has made no row yet.
const LayoutRow* Walker::labelledRow(const LabelRef& ref) {
  const int target = ref.line;
  if (cut() && unseen_[static_cast<std::size_t>(target)].line != 0)
    return &unseen_[static_cast<std::size_t>(target)];
  return tableRow(target);
}

LayoutRow* Walker::tableRow(int line) {
  for (int r = s_.rowCount - 1; r >= 0; --r)
    if (s_.rows[r].line == line) return &s_.rows[r];
  return nullptr;
}

// A label's value in an expression: its field's first element, signed
// where its type is; a text number's digits; a LEB128 number.
std::optional<std::int64_t> Walker::labelValue(const LabelRef& ref) {
  if (ref.fault != 0) {
    fail(ref.fault);
    return std::nullopt;
  }
  const LayoutRow* row = labelledRow(ref);
  if (row == nullptr) {
    fail(msg::LabelNotFound);
    return std::nullopt;
  }
  return rowNumber(*row);
}

std::optional<std::int64_t> Walker::rowNumber(const LayoutRow& row) {
  const DataType& t = dataType(row.type);
  if (t.has(typeflag::textNumber) || t.has(typeflag::variableLength)) return countValue(row);
  std::uint8_t bytes[8] = {};
  const int size = std::min<int>(t.size, sizeof bytes);
  for (int b = 0; b < size; ++b) bytes[b] = byteAt(Position{row.offset} + static_cast<Position>(b));
  const std::uint64_t v = readNumber(bytes, size, t.has(typeflag::bigEndian));
  if (t.has(typeflag::signedNumber)) return signExtend(v, size);
  if (v > static_cast<std::uint64_t>(INT64_MAX)) {
    fail(msg::InvalidCount);
    return std::nullopt;
  }
  return static_cast<std::int64_t>(v);
}

std::optional<std::int64_t> Walker::labelText(const LabelRef& ref, int bytes) {
  if (ref.fault != 0) {
    fail(ref.fault);
    return std::nullopt;
  }
  const LayoutRow* row = labelledRow(ref);
  if (row == nullptr) {
    fail(msg::LabelNotFound);
    return std::nullopt;
  }
  return rowText(*row, bytes);
}

std::int64_t Walker::rowText(const LayoutRow& row, int bytes) {
  std::uint64_t v = 0;
  for (int b = 0; b < bytes; ++b)
    v = (v << 8) | byteAt(Position{row.offset} + static_cast<Position>(b));
  return static_cast<std::int64_t>(v);
}

// The row a labelled line made in the record of frame; null when it made
// none there (a line skipped by a condition, or not reached yet).
const LayoutRow* Walker::frameRow(std::size_t frame, const LabelRef& ref) {
  if (cut()) {
    const LayoutRow& unseen = unseen_[ref.line];
    if (unseen.line != 0) return &unseen;
  }
  for (int r = s_.rowCount - 1; r >= frames_[frame].firstRow; --r)
    if (s_.rows[r].line == ref.line) return &s_.rows[r];
  return nullptr;
}

// A name that is no label of its own structure: the label of that name in
// the nearest enclosing record that has one, then in the records that
// linked here. A label whose line made no row in its record is not found.
const LayoutRow* Walker::outerRow(std::string_view name) {
  const LayoutRow* row = nullptr;
  bool named = false;
  for (std::size_t f = frames_.size() > 0 ? frames_.size() - 1 : 0; f-- > 0 && !named;) {
    for (const StructLabel& l : frames_[f].def->labels) {
      if (!sameIgnoringCase(l.name, name)) continue;
      named = true;
      if (l.ref.fault != 0) {
        fail(l.ref.fault);
        return nullptr;
      }
      row = frameRow(f, l.ref);
      break;
    }
  }
  if (!named) {
    for (const ScopeLabel& l : s_.outer) {
      if (!sameIgnoringCase(l.name, name)) continue;
      row = &l.row;
      break;
    }
  }
  if (row == nullptr) fail(msg::LabelNotFound);
  return row;
}

std::optional<std::int64_t> Walker::outerLabel(std::string_view name, int bytes) {
  const LayoutRow* row = outerRow(name);
  if (row == nullptr) return std::nullopt;
  if (bytes > 0) return rowText(*row, bytes);
  return rowNumber(*row);
}

// SUM(label): every element's value added up, each in its type's byte order
// and sign (a lacing table's sizes, a list of lengths). A split field or a
// number written as digits is one value.
std::optional<std::int64_t> Walker::labelSum(const LabelRef& ref, std::string_view outer) {
  const LayoutRow* row = nullptr;
  if (!outer.empty()) {
    row = outerRow(outer);
  } else if (ref.fault != 0) {
    fail(ref.fault);
  } else if (row = labelledRow(ref); row == nullptr) {
    fail(msg::LabelNotFound);
  }
  if (row == nullptr) return std::nullopt;
  const DataType& t = dataType(row->type);
  if (t.has(typeflag::splitField) || t.has(typeflag::textNumber) ||
      t.has(typeflag::variableLength) || t.size == 0 || t.size > 8)
    return rowNumber(*row);
  std::int64_t sum = 0;
  for (std::uint32_t k = 0; k < row->count; ++k) {
    const Position at = Position{row->offset} + Position{t.size} * k;
    if (!inFile(at + t.size - 1)) break;  // what lies beyond the file adds nothing
    std::uint8_t bytes[8] = {};
    for (std::uint32_t b = 0; b < t.size; ++b) bytes[b] = byteAt(at + b);
    const std::uint64_t v = readNumber(bytes, static_cast<int>(t.size), t.has(typeflag::bigEndian));
    const std::int64_t n = t.has(typeflag::signedNumber) ? signExtend(v, static_cast<int>(t.size))
                                                         : static_cast<std::int64_t>(v);
    if ((!t.has(typeflag::signedNumber) && v > static_cast<std::uint64_t>(INT64_MAX)) ||
        __builtin_add_overflow(sum, n, &sum)) {
      fail(msg::InvalidCount);
      return std::nullopt;
    }
  }
  return sum;
}

// What a structure linked from here can read: the labels laid out in every
// record being laid out, the innermost first, then those this layout was
// given itself.
LinkScope Walker::scopeHere() {
  LinkScope scope;
  for (std::size_t f = frames_.size(); f-- > 0;) {
    for (const StructLabel& l : frames_[f].def->labels) {
      if (l.ref.fault != 0) continue;
      if (const LayoutRow* row = frameRow(f, l.ref)) scope.push_back({l.name, *row});
    }
  }
  scope.insert(scope.end(), s_.outer.begin(), s_.outer.end());
  return scope;
}

// CHOOSE: the first case whose value the selector has, else the default.
Position Walker::layoutChoice(const DefItem& item, Position p) {
  irregular_ = true;
  const bool oneLabel =
      item.expression.steps.size() == 1 && item.expression.steps[0].op == ExprStep::Op::Label;
  std::optional<std::int64_t> number;
  StructDef* chosen = nullptr;
  for (const ChoiceCase& c : item.cases) {
    if (c.isDefault) {
      if (chosen == nullptr) chosen = c.target;
      continue;
    }
    std::optional<std::int64_t> v;
    if (c.textBytes > 0 && oneLabel) {
      const ExprStep& label = item.expression.steps[0];
      v = label.outer.empty() ? labelText(label.ref, c.textBytes)
                              : outerLabel(label.outer, c.textBytes);
    } else {
      if (!number) number = value(item.expression);
      v = number;
    }
    if (stopped()) return p;
    if (v && *v == c.value) {
      chosen = c.target;
      break;
    }
  }
  if (chosen == nullptr) return p;
  return repeatBody(*chosen, 1, p);
}

// UNTIL: records one after another until the condition; a record that
// does not move the position ends the run too.
Position Walker::layoutUntil(const DefItem& item, Position p) {
  irregular_ = true;
  if (item.embedded == nullptr) return p;
  Position limit = file_.size();
  if (item.until == UntilKind::Size) {
    const std::optional<std::int64_t> size = value(item.expression);
    if (!size) return p;
    if (*size < 0) {
      fail(msg::InvalidCount);
      return p;
    }
    limit = std::min<Position>(limit, p + static_cast<Position>(*size));
  }
  while (!stopped() && p < limit) {
    const Position start = p;
    p = repeatBody(*item.embedded, 1, p);
    if (stopped() || p <= start) break;
    if (item.until == UntilKind::Value) {
      const LabelRef ref{static_cast<std::uint16_t>(item.untilLine), 0};
      const LayoutRow* row = labelledRow(ref);
      if (row == nullptr || row->offset < start) continue;
      const std::optional<std::int64_t> v =
          item.untilTextBytes > 0 ? labelText(ref, item.untilTextBytes) : labelValue(ref);
      if (v && *v == item.untilValue) break;
    }
  }
  return p;
}

// LINK: a row that names where the linked records lie, for the view and
// the batch output to follow.
void Walker::addLink(const DefItem& item, Position p, int line) {
  irregular_ = true;
  const std::optional<std::int64_t> at = value(item.expression);
  std::uint32_t count = 1;
  if (item.hasLinkCount) count = countFrom(item.linkCount);
  if (!at || stopped()) return;
  // A link row covers no bytes; placed past the file's end it stands at
  // the end, where the view and the dump can reach it.
  addRow(kTypeLink, std::min<Position>(p, file_.size()), 1, line);
  if (LayoutRow* row = s_.rowCount > 0 ? &s_.rows[s_.rowCount - 1] : nullptr;
      row != nullptr && row->line == line) {
    row->linkTarget = *at < 0 || static_cast<Position>(*at) > kMaxFileSize
                          ? kOutsideFile
                          : static_cast<Position>(*at);
    row->linkCount = count;
    if (s_.linkScopes.size() < 0xFFFF) {
      s_.linkScopes.push_back(scopeHere());
      row->linkScope = static_cast<std::uint16_t>(s_.linkScopes.size());
    }
  }
}

// A checksum line: the field it names learns the range of its record it covers,
// from the first byte of one labelled field to the last of another.
void Walker::markChecksum(const DefItem& item) {
  LayoutRow* field = tableRow(item.sumField.line);
  const LayoutRow* from = tableRow(item.sumFrom.line);
  const LayoutRow* to = tableRow(item.sumTo.line);
  if (field == nullptr || from == nullptr || to == nullptr) return;
  const DataType& t = dataType(to->type);
  const Position end =
      item.sumToField
          ? Position{field->offset}
          : Position{to->offset} +
                (t.has(typeflag::splitField) ? Position{t.size} : Position{t.size} * to->count);
  field->sumStart = from->offset;
  field->sumEnd = std::max<Position>(end, from->offset);
  field->sumLine = static_cast<std::uint16_t>(line_);
}

std::uint32_t Walker::countOf(const DefItem& item, Position p) {
  switch (item.countKind) {
    case CountKind::Fixed: return item.count;
    case CountKind::Label: s_.variableSize = 1; return labelCount(item.ref);
    case CountKind::Computed:
      if (item.expression.readsFile()) s_.variableSize = 1;
      return countFrom(item.expression);
    case CountKind::LengthByte: s_.variableSize = 1; return byteAt(p);
    case CountKind::ToZero: s_.variableSize = 1; return terminatedLength(p);
  }
  return 0;
}

std::uint32_t Walker::labelCount(const LabelRef& ref) {
  if (ref.fault != 0) {
    fail(ref.fault);
    return 1;
  }
  // The row laid out most recently for that line: each repetition of an
  // embedded structure takes its own value.
  if (const LayoutRow* row = labelledRow(ref)) return countValue(*row);
  fail(msg::LabelNotFound);
  return 1;
}

// The first element of a labelled row as a count, in its type's byte
// order. A negative number, or one beyond 32 bits, counts nothing: it is a
// fault of the record (or of its definition), not a huge repetition.
std::uint32_t Walker::countValue(const LayoutRow& row) {
  const DataType& t = dataType(row.type);
  if (t.has(typeflag::textNumber) || t.has(typeflag::variableLength)) {
    std::uint8_t text[32] = {};
    const int n = static_cast<int>(std::min<std::uint32_t>(row.count, sizeof text));
    for (int b = 0; b < n; ++b) text[b] = byteAt(Position{row.offset} + static_cast<Position>(b));
    std::optional<std::uint64_t> v;
    if (t.has(typeflag::variableLength)) {
      const Leb128 leb = readLeb128(text, n, t.has(typeflag::signedNumber));
      if (leb.length > 0 &&
          !(t.has(typeflag::signedNumber) && static_cast<std::int64_t>(leb.value) < 0))
        v = leb.value;
    } else {
      v = readTextNumber(text, n, row.type == kTypeDEC ? 10 : row.type == kTypeOCT ? 8 : 16);
    }
    if (!v || *v > 0xFFFFFFFFu) {
      fail(msg::InvalidCount);
      return 1;
    }
    return static_cast<std::uint32_t>(*v);
  }
  std::uint8_t bytes[8] = {};
  const int size = std::min<int>(t.size, sizeof bytes);
  for (int b = 0; b < size; ++b) bytes[b] = byteAt(Position{row.offset} + static_cast<Position>(b));
  const std::uint64_t v = readNumber(bytes, size, t.has(typeflag::bigEndian));
  const bool negative = t.has(typeflag::signedNumber) && signExtend(v, size) < 0;
  if (negative || v > 0xFFFFFFFFu) {
    fail(msg::InvalidCount);
    return 1;
  }
  return static_cast<std::uint32_t>(v);
}

// Bytes from p up to and including the first 0 byte, looked for through
// the window a stretch at a time. Without a terminator before the end of
// the file the text ends with the file. Its length is a count of
// elements: a text runs for 4 GiB at most.
std::uint32_t Walker::terminatedLength(Position p) {
  constexpr Position kLongest = 0xFFFFFFFFu;
  Position q = p;
  while (inFile(q) && q - p < kLongest) {
    const std::uint8_t* at = bytePointer(static_cast<FileOffset>(q), file_);
    Position stop = std::min<Position>(file_.windowEnd(), file_.size());
    if (q < file_.windowStart() || stop <= q) break;  // the window could not bring it in
    std::size_t avail = static_cast<std::size_t>(stop - q);
    if (const void* zero = std::memchr(at, 0, avail)) {
      q += static_cast<const std::uint8_t*>(zero) - at + 1;
      return static_cast<std::uint32_t>(q - p);
    }
    q += avail;
  }
  return static_cast<std::uint32_t>(
      std::min<Position>(std::min<Position>(q, file_.size()) - p, kLongest));
}

std::uint8_t Walker::byteAt(Position p) {
  if (p > kMaxFileSize) return 0;
  return *bytePointer(static_cast<FileOffset>(p), file_);
}

// Lays def out times times in a row. A repetition that makes no row moves
// the position by the same amount wherever it starts (as long as it stays
// inside the file), so a huge count over such a structure is stepped over
// in one go instead of running the body billions of times.
Position Walker::repeatBody(StructDef& def, std::uint32_t times, Position p) {
  std::optional<std::int64_t> lastDelta;
  for (std::uint64_t r = 0; r < times && !stopped(); ++r) {
    span_.add(p);
    if (!inFile(p)) {
      layoutBody(def, p);  // lays out nothing, but still catches a recursion
      break;
    }
    const Span outer = span_;
    span_ = {p, p};
    const std::uint64_t rowsBefore = made_;
    const Position start = p;
    const bool outerIrregular = irregular_;
    irregular_ = false;
    p = layoutBody(def, p);
    const bool irregular = irregular_;
    irregular_ = outerIrregular || irregular;
    span_.add(p);
    Span measured = span_;
    bool rowFree = made_ == rowsBefore && !stopped() && !irregular;
    auto delta = static_cast<std::int64_t>(p - start);
    if (rowFree && delta == 0) {
      span_ = outer;
      span_.add(measured.lowest), span_.add(measured.highest);
      break;  // every further repetition ends where this one did
    }
    if (rowFree && lastDelta == delta) {
      std::uint64_t skip = std::min<std::uint64_t>(safeRepeats(measured, delta), times - r - 1);
      auto moved = static_cast<std::int64_t>(skip) * delta;
      p = static_cast<Position>(static_cast<std::int64_t>(p) + moved);
      r += skip;
      measured.add(p);
    }
    lastDelta = rowFree ? std::optional<std::int64_t>(delta) : std::nullopt;
    span_ = outer;
    span_.add(measured.lowest), span_.add(measured.highest);
  }
  return p;
}

// How many further repetitions, each shifted by delta, keep every position
// the measured one visited inside the file.
std::uint64_t Walker::safeRepeats(const Span& span, std::int64_t delta) const {
  if (delta > 0) {
    if (span.highest >= file_.size()) return 0;
    return (file_.size() - 1 - span.highest) / static_cast<std::uint64_t>(delta);
  }
  return span.lowest / static_cast<std::uint64_t>(-delta);
}

void Walker::addRow(int type, Position p, std::uint32_t count, int line) {
  ++made_;
  if (s_.rowCount >= kMaxLayoutRows) {
    // Only the expressions read such a row again: where it lies, its
    // count and type (its line marks it as laid out).
    if (unseen_.empty()) unseen_.resize(dt_.compiled.items.size());
    LayoutRow& row = unseen_[static_cast<std::size_t>(line)];
    row.offset = std::min<Position>(p, kOutsideFile);
    row.count = count;
    row.line = 1;  // laid out
    row.type = static_cast<std::uint8_t>(type);
    return;
  }
  LayoutRow& row = s_.rows[s_.rowCount];
  row.offset = p;
  row.count = count;
  row.line = static_cast<std::uint16_t>(line);
  row.type = static_cast<std::uint8_t>(type);
  row.flags = static_cast<std::uint8_t>(dataType(type).flags & 0xFF);
  row.textRevision = 0;
  row.linkTarget = 0;
  row.linkCount = 0;
  row.sumStart = row.sumEnd = 0;
  row.sumLine = 0;
  row.linkScope = 0;
  if (keep_ == KeepPositions::No) {
    row.firstShown = row.currentElement = 0;
  } else {
    // A kept position must not point past a row that got shorter: the
    // editor would otherwise write behind the field.
    std::uint32_t last = count > 0 ? count - 1 : 0;
    row.currentElement = std::min(row.currentElement, last);
    row.firstShown = std::min(row.firstShown, row.currentElement);
  }
  ++s_.rowCount;
}

void dropLastRowThatCoversBytes(StructureLayout& s) {
  int r = s.rowCount - 1;
  while (r >= 0 && s.rows[r].type == kTypeLink) --r;
  if (r < 0) return;
  std::copy(s.rows.begin() + r + 1, s.rows.begin() + s.rowCount, s.rows.begin() + r);
  --s.rowCount;
}

}  // namespace

LayoutResult layoutStructure(StructureLayout& s, DefText& dt, StructDef& def, FileOffset offset,
                             FileWindow& file, KeepPositions keep) {
  s.layoutError = 0;
  s.rowCount = 0;
  s.base = offset;
  s.variableSize = 0;
  s.title = def.title.substr(0, std::min(def.title.size(), kLayoutTitleMax));
  s.fullTitle = def.title;
  s.textRevision = dt.revision;
  s.linkScopes.clear();
  for (StructDef& d : dt.compiled.structList) d.busy = 0;

  Walker walker(s, dt, file, keep);
  Position end = walker.layoutBody(def, offset);
  s.end = std::min<Position>(end, kOutsideFile);
  s.cut = walker.cut();
  s.sizeKnown = !walker.gaveUp();

  LayoutResult result;
  result.cut = s.cut;
  result.errorLine = walker.errorLine();
  if (end > file.size()) {
    result.foundEndOfFile = true;
    // What ran past the end lies behind the rows shown when they were cut.
    // Else the last row that covers bytes goes; a link row behind it
    // covers none and names its place whether or not it lies in the file.
    if (!s.cut) dropLastRowThatCoversBytes(s);
  }
  if (s.layoutError == 0 && s.rowCount <= 0) s.layoutError = msg::EmptyStructure;
  result.error = s.layoutError;
  return result;
}

namespace {

StructDef* currentStructure(StructureLayout& s, DefText& dt) {
  auto& array = dt.compiled.structArray;
  if (s.structIndex < 0 || static_cast<std::size_t>(s.structIndex) >= array.size()) return nullptr;
  return array[static_cast<std::size_t>(s.structIndex)];
}

}  // namespace

StepResult layoutNext(StructureLayout& s, DefText& dt, FileWindow& file) {
  StructDef* def = currentStructure(s, dt);
  if (s.layoutError != 0 || def == nullptr || !s.sizeKnown || s.end >= file.size()) return {};
  return {StepOutcome::LaidOut, layoutStructure(s, dt, *def, s.end, file, KeepPositions::Yes)};
}

StepResult layoutPrevious(StructureLayout& s, DefText& dt, FileWindow& file) {
  StructDef* def = currentStructure(s, dt);
  // A structure that ends before its base has no size to step back by.
  if (s.layoutError != 0 || def == nullptr || !s.sizeKnown || s.end < s.base) return {};
  FileOffset size = s.end - s.base;
  if (size > s.base) return {};
  if (s.variableSize != 0) return {StepOutcome::VariableSize, {}};
  return {StepOutcome::LaidOut,
          layoutStructure(s, dt, *def, s.base - size, file, KeepPositions::Yes)};
}

const LinkScope& linkScopeOf(const StructureLayout& s, const LayoutRow& row) {
  static const LinkScope kNone;
  if (row.linkScope == 0 || row.linkScope > s.linkScopes.size()) return kNone;
  return s.linkScopes[row.linkScope - 1u];
}

bool followsText(const StructureLayout& s, const DefText& dt) {
  return s.textRevision == dt.revision;
}

int rowAtOffset(StructureLayout& s, FileOffset offset) {
  for (int r = 0; r < s.rowCount; ++r) {
    LayoutRow& row = s.rows[r];
    std::uint64_t size = dataType(row.type).size;
    std::uint64_t elements = (row.flags & typeflag::splitField) ? 1 : row.count;
    if (offset < row.offset || offset - row.offset >= size * elements) continue;
    row.currentElement = static_cast<std::uint32_t>((offset - row.offset) / size);
    return r;
  }
  return 0;
}

}  // namespace bwx
