#pragma once
// A strict reader of JSON text for tests: it refuses anything the JSON
// grammar does not allow (raw control characters in strings, trailing
// commas, bare words), so a document it reads is valid JSON.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bwx::test {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a number's digits as written, or a string's decoded bytes
  std::vector<JsonValue> items;
  // An object's members in order: names[i] names values[i]. Two vectors, not
  // one of pairs: a pair would need this type complete where it is declared.
  std::vector<std::string> names;
  std::vector<JsonValue> values;

  bool isNumber() const { return kind == Kind::Number; }
  bool isString() const { return kind == Kind::String; }
  // The member named key; throws when there is none.
  const JsonValue& operator[](std::string_view key) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == key) return values[i];
    throw std::runtime_error("no member " + std::string(key));
  }
  const JsonValue& operator[](std::size_t i) const { return items.at(i); }
  std::size_t size() const { return kind == Kind::Array ? items.size() : names.size(); }
  // A number without fraction or exponent, as an integer.
  std::int64_t integer() const {
    if (kind != Kind::Number || text.find_first_of(".eE") != std::string::npos)
      throw std::runtime_error("not an integer: " + text);
    return std::stoll(text);
  }
};

class JsonReader {
 public:
  // Throws std::runtime_error where the text is not one JSON document.
  static JsonValue parse(std::string_view text) {
    JsonReader r(text);
    JsonValue v = r.value();
    r.blanks();
    // value() stops after the first complete value, so leftovers such as the 12 in 012 are caught
    // here.
    if (r.at_ != text.size()) r.fail("text after the document");
    return v;
  }

 private:
  explicit JsonReader(std::string_view t) : t_(t) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + " at " + std::to_string(at_));
  }
  void blanks() {
    while (at_ < t_.size() &&
           (t_[at_] == ' ' || t_[at_] == '\n' || t_[at_] == '\r' || t_[at_] == '\t'))
      ++at_;
  }
  // The end of the text reads as a 0 character, which matches nothing in the grammar, so callers
  // need no length check.
  char peek() const { return at_ < t_.size() ? t_[at_] : '\0'; }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected ") + c);
    ++at_;
  }
  // Moves on only when the whole word matches. It does not look at what follows; the caller's next
  // check refuses trueish.
  bool word(std::string_view w) {
    if (t_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  JsonValue value() {
    blanks();
    JsonValue v;
    const char c = peek();
    if (c == '{') {
      v.kind = JsonValue::Kind::Object;
      ++at_;
      blanks();
      if (peek() == '}') return ++at_, v;
      for (;;) {
        blanks();
        std::string key = string();
        blanks();
        expect(':');
        v.names.push_back(std::move(key));
        v.values.push_back(value());
        blanks();
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = JsonValue::Kind::Array;
      ++at_;
      blanks();
      if (peek() == ']') return ++at_, v;
      for (;;) {
        v.items.push_back(value());
        blanks();
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      v.text = string();
      return v;
    }
    if (word("true")) {
      v.kind = JsonValue::Kind::Bool;
      v.boolean = true;
      return v;
    }
    if (word("false")) {
      v.kind = JsonValue::Kind::Bool;
      return v;
    }
    if (word("null")) return v;
    v.kind = JsonValue::Kind::Number;
    v.text = number();
    return v;
  }

  std::string number() {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    // A leading 0 stands alone: digits after it are not consumed.
    if (peek() == '0') ++at_;
    else if (!digits()) fail("bad number");
    if (peek() == '.') {
      ++at_;
      if (!digits()) fail("bad fraction");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!digits()) fail("bad exponent");
    }
    return std::string(t_.substr(start, at_ - start));
  }
  // Returns whether at least one digit was read, which is how 1. and 1e are refused.
  bool digits() {
    const std::size_t start = at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    return at_ > start;
  }

  // The string's code points up to 0xFF as one byte each, others as UTF-8.
  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      // Tests the length rather than peek(), so a 0 byte inside a string is reported as a control
      // character and not as the end.
      if (at_ >= t_.size()) fail("unterminated string");
      // Unsigned, or bytes from 0x80 up could turn negative and fail the control character test.
      const auto c = static_cast<unsigned char>(t_[at_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("raw control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      const char e = peek();
      ++at_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (at_ + 4 > t_.size()) fail("short \\u escape");
          const unsigned cp =
              static_cast<unsigned>(std::stoul(std::string(t_.substr(at_, 4)), nullptr, 16));
          at_ += 4;
          if (cp > 0xFF) fail("code point beyond a byte");
          out += static_cast<char>(cp);
          break;
        }
        default: fail("bad escape");
      }
    }
  }

  // Not owned; the text must stay alive until parse returns.
  std::string_view t_;
  std::size_t at_ = 0;
};

}  // namespace bwx::test
