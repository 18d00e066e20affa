#include "definitions/def_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/text_helpers.h"

namespace bwx {

namespace {

// Moves the text from position from to the end so that it starts at to.
void moveTail(DefText& dt, std::uint32_t from, std::uint32_t to) {
  std::memmove(dt.text.data() + to, dt.text.data() + from, dt.length - from);
  dt.length = dt.length - from + to;
}

}  // namespace

DefText::DefText() : text(kDefTextCapacity + 16, 0), lineStarts(kMaxDefLines + 1, 0) {}

std::string_view DefText::line(int i) const {
  if (i < 0 || i >= lineCount) return {};
  return {text.data() + lineStarts[i], lineStarts[i + 1] - lineStarts[i] - 2};
}

MessageCode loadDefBytes(DefText& dt, const std::uint8_t* bytes, std::size_t size) {
  if (size > kDefTextCapacity) return msg::DefFileTooLong;
  const auto* from = reinterpret_cast<const char*>(bytes);
  if (from != dt.text.data()) std::memmove(dt.text.data(), from, size);
  // A text without a single CR LF whose lines end in LF alone (as Linux
  // editors write them) has its lines there; a text with CR LF keeps
  // those as its only line ends.
  const std::string_view read(dt.text.data(), size);
  dt.lfLineEnds =
      read.find("\r\n") == std::string_view::npos && read.find('\n') != std::string_view::npos;
  if (dt.lfLineEnds) {
    const auto ends = static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    if (size + ends > kDefTextCapacity) return msg::DefFileTooLong;
    // Each LF becomes the text's 0 LF, from the back so that nothing is
    // moved over before it is read.
    char* t = dt.text.data();
    for (std::size_t at = size, to = size + ends; at > 0;) {
      const char c = t[--at];
      t[--to] = c;
      if (c == '\n') t[--to] = 0;
    }
    size += ends;
  }
  dt.length = static_cast<std::uint32_t>(size);
  dt.text[dt.length] = 0;
  dt.currentLine = dt.topLine = 0;
  if (!splitLines(dt, SplitMode::Load)) return msg::TooManyDefLines;
  return 0;
}

std::uint16_t checkSignature(DefText& dt) {
  std::string_view s = dt.line(0);
  std::size_t p = 0;
  while (p < s.size() && isWhite(s[p])) ++p;
  dt.version = 0;
  if (s.substr(p, 4) != "BWX ") return 0;
  p += 4;
  // Each number as "%u" reads it: white space before it, then an optional
  // plus sign right in front of the digits.
  auto number = [&](std::uint64_t& v) {
    while (p < s.size() && isWhite(s[p])) ++p;
    if (p < s.size() && s[p] == '+') ++p;
    std::size_t start = p;
    for (v = 0; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p)
      v = std::min<std::uint64_t>(v * 10 + (s[p] - '0'), 1u << 20);
    return p > start;
  };
  std::uint64_t major = 0, minor = 0;
  if (!number(major)) return 0;
  if (p < s.size() && s[p] == '.') {
    ++p;
    number(minor);
  }
  // Clamped, not wrapped: a huge number must not come round to 310 or to 0.
  std::uint64_t v = major * 100 + minor;
  dt.version = static_cast<std::uint16_t>(std::clamp<std::uint64_t>(v, 0, 65535));
  return dt.version;
}

bool splitLines(DefText& dt, SplitMode mode) {
  ++dt.revision;
  char* t = dt.text.data();
  if (mode == SplitMode::Load) {
    // A text taken whole has lines no compilation has seen.
    dt.compileState = CompileState::NotCompiled;
    for (std::uint32_t i = 0; i + 1 < dt.length; ++i)
      if (t[i] == '\r' && t[i + 1] == '\n') t[i] = 0;
  }
  dt.lineCount = 0;
  dt.lineStarts[0] = 0;
  auto endLine = [&](std::uint32_t next) {
    if (dt.lineCount >= kMaxDefLines) return false;
    dt.lineStarts[++dt.lineCount] = next;
    return true;
  };
  std::uint32_t p = 0;
  while (p < dt.length) {
    if (t[p] != 0) {
      ++p;
      continue;
    }
    // A 0 byte as the very last byte has no partner to skip: give it its
    // line feed, so that every line's storage ends inside the text.
    if (p + 1 == dt.length) t[dt.length++] = '\n';
    if (!endLine(p + 2)) return false;
    p += 2;
  }
  if (dt.lineStarts[dt.lineCount] < dt.length) {
    t[dt.length] = 0;
    t[dt.length + 1] = '\n';
    dt.length += 2;
    if (!endLine(dt.length)) return false;
  }
  return true;
}

MessageCode replaceLine(DefText& dt, int n, std::string_view line) {
  if (n < 0 || n >= dt.lineCount) return 0;
  // A copy first: the line handed in may be a view into this very text.
  std::string copy(line.substr(0, std::min(line.find('\0'), line.size())));
  line = copy;
  std::uint32_t start = dt.lineStarts[n], next = dt.lineStarts[n + 1];
  std::uint64_t newLength = std::uint64_t(start) + line.size() + 2 + (dt.length - next);
  if (newLength >= kDefTextCapacity) return msg::DefFileTooLong;
  moveTail(dt, next, start + static_cast<std::uint32_t>(line.size()) + 2);
  std::memcpy(dt.text.data() + start, line.data(), line.size());
  dt.text[start + line.size()] = 0;
  dt.text[start + line.size() + 1] = '\n';
  splitLines(dt, SplitMode::Edit);
  dt.changed = true;
  return 0;
}

MessageCode insertEmptyLine(DefText& dt, int n) {
  if (dt.fileName.empty()) return -1;
  if (dt.lineCount >= kMaxDefLines) return msg::TooManyDefLines;
  if (dt.length + 2 >= kDefTextCapacity) return msg::DefFileTooLong;
  n = std::clamp<int>(n, 0, dt.lineCount);
  std::uint32_t at = dt.lineStarts[n];
  moveTail(dt, at, at + 2);
  dt.text[at] = 0;
  dt.text[at + 1] = '\n';
  splitLines(dt, SplitMode::Edit);
  return 0;
}

void removeLine(DefText& dt, int n, MarkChanged mark) {
  if (dt.lineCount == 0 || n < 0 || n >= dt.lineCount) return;
  moveTail(dt, dt.lineStarts[n + 1], dt.lineStarts[n]);
  splitLines(dt, SplitMode::Edit);
  if (mark == MarkChanged::Yes) dt.changed = true;
}

int lineAtOffset(const DefText& dt, std::uint32_t position) {
  if (dt.lineCount == 0 || position >= dt.lineStarts[dt.lineCount]) return 0;
  auto begin = dt.lineStarts.begin(), end = begin + dt.lineCount + 1;
  return static_cast<int>(std::upper_bound(begin, end, position) - begin) - 1;
}

}  // namespace bwx
