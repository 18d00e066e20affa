#include "definitions/def_lines.h"

#include <cstring>

#include "base/number_text.h"
#include "base/text_helpers.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_text.h"
#include "types/type_table.h"

namespace bwx {

namespace {

// The next word of s from position p (white space skipped); p is left
// just behind the word.
std::string_view takeWord(std::string_view s, std::size_t& p) {
  while (p < s.size() && isWhite(s[p])) ++p;
  std::size_t start = p;
  while (p < s.size() && !isWhite(s[p])) ++p;
  return s.substr(start, p - start);
}

// Cuts word to limit characters and reports whether it had to.
bool cutTo(std::string_view& word, std::size_t limit) {
  if (word.size() <= limit) return false;
  word = word.substr(0, limit);
  return true;
}

}  // namespace

std::string_view prepareText(std::string_view raw, LineBuffer& buf) {
  std::size_t n = std::min(raw.size(), kPreparedMax);
  std::memcpy(buf.chars.data(), raw.data(), n);
  std::string_view s(buf.chars.data(), n);
  // The cut went through a word when the characters on both sides of it
  // belong to one, and no comment had begun before it.
  buf.cutInWord = raw.size() > n && !isWhite(raw[n]) && raw[n] != ';' && !isWhite(raw[n - 1]);
  if (std::size_t semi = s.find(';'); semi != s.npos) {
    s = s.substr(0, semi);
    buf.cutInWord = false;
  }
  while (!s.empty() && isWhite(s.back())) s.remove_suffix(1);
  while (!s.empty() && isWhite(s.front())) s.remove_prefix(1);
  if (!s.empty() && s.front() == ':') s = s.substr(0, 0);
  if (s.empty()) buf.cutInWord = false;
  buf.chars[s.data() - buf.chars.data() + s.size()] = 0;
  return s;
}

std::optional<std::string_view> prepareLine(const DefText& dt, int index, LineBuffer& buf) {
  if (index < 0 || index >= dt.lineCount) return std::nullopt;
  return prepareText(dt.line(index), buf);
}

LineKind lineKind(std::string_view prepared) {
  if (prepared.empty()) return LineKind::Empty;
  if (isRemarkLine(prepared)) return LineKind::Remark;
  if (prepared.front() == '/') return LineKind::Title;
  return LineKind::Field;
}

// A line that starts with R is a remark unless it reads as a labelled
// field line: "rev: U8 1" is the field rev, while "R --- x ---", "Rtext"
// and "Remark: plain words" stay remarks.
bool isRemarkLine(std::string_view prepared) {
  if (prepared.empty() || (prepared.front() != 'R' && prepared.front() != 'r')) return false;
  std::size_t p = 0;
  std::string_view label = takeWord(prepared, p);
  if (label.size() < 2 || label.back() != ':') return true;
  const int type = findType(takeWord(prepared, p));
  return type < 0 || type == kTypeR;
}

FieldLine parseFieldLine(std::string_view prepared, LastWordCut cut) {
  FieldLine f;
  std::size_t p = 0;
  std::string_view word = takeWord(prepared, p);
  if (!word.empty() && word.back() == ':') {
    f.label = word.substr(0, word.size() - 1);
    f.labelCut = cutTo(f.label, kLabelMax);
    word = takeWord(prepared, p);
  }
  f.type = word;
  f.typeCut = cutTo(f.type, kTypeMax);
  f.count = takeWord(prepared, p);
  f.countCut = cutTo(f.count, kCountMax);
  while (p < prepared.size() && isWhite(prepared[p])) ++p;
  f.text = prepared.substr(p);
  if (cut == LastWordCut::Yes) {
    // Flag whichever part the cut line ends in.
    if (!f.text.empty()) f.textCut = true;
    else if (!f.count.empty()) f.countCut = true;
    else if (!f.type.empty()) f.typeCut = true;
    else f.labelCut = true;
  }
  return f;
}

std::optional<std::uint32_t> parseCountNumber(std::string_view count) {
  if (!startsWithDigit(count)) return std::nullopt;
  std::size_t p = 0;
  const int radix = readRadixPrefix(count, p);
  const std::uint64_t v = readDigits(count, p, radix, std::uint64_t{0xFFFFFFFFu} + 1);
  if (p != count.size() || v > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

std::string normaliseTitle(std::string_view text) {
  const std::string expanded = expandTabs(text, kPreparedMax);
  std::string out;
  for (char c : expanded)
    if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
  return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperCase(static_cast<std::uint8_t>(a[i])) != upperCase(static_cast<std::uint8_t>(b[i])))
      return false;
  return true;
}

namespace {

// True when the raw line's first word cannot be the label name, seen
// without preparing the line: the word must be name and a colon. A word
// that a comment or the line limit could shorten is left to the full test.
bool surelyNotLabel(std::string_view raw, std::string_view name) {
  std::size_t p = 0;
  while (p < raw.size() && isWhite(raw[p])) ++p;
  std::size_t start = p;
  while (p < raw.size() && !isWhite(raw[p])) {
    if (raw[p] == ';') return false;
    ++p;
  }
  if (p >= kPreparedMax) return false;
  if (p - start != name.size() + 1 || raw[p - 1] != ':') return true;
  return !sameIgnoringCase(raw.substr(start, name.size()), name);
}

}  // namespace

int findLabelLine(const DefText& dt, std::string_view name, const StructDef& def, int limit) {
  if (name.empty()) return -1;
  LineBuffer buf;
  for (int i = def.bodyStart; i < limit && i < dt.lineCount; ++i) {
    if (surelyNotLabel(dt.line(i), name)) continue;
    auto text = prepareLine(dt, i, buf);
    if (!text || text->empty()) continue;
    FieldLine f = parseFieldLine(*text, buf);
    if (!f.labelCut && sameIgnoringCase(f.label, name)) return i;
  }
  return -1;
}

}  // namespace bwx
