/*
 * Turns one word into postfix steps and later works them out on a small stack. parseExpression
 * runs a Reader, whose methods go from loose to tight operators and append both operands before
 * their operator, resolving labels through the callbacks on the way. evaluate then takes the steps
 * in order and asks the ExprContext for whatever depends on the file or the layout. A failed parse
 * hands back a fault and no expression; a failed evaluation hands back a code and no value.
 */
#include "definitions/def_expression.h"

#include "base/number_text.h"
#include "definitions/def_lines.h"

namespace bwx {

namespace {

using Op = ExprStep::Op;

// No operator character is in this set, which is how len-4 splits into len, - and 4 without
// blanks. A dot does belong to a name.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '$';
}

// Binding strength of the binary operators, loosest first.
int precedence(Op op) {
  // A larger number binds tighter. Unlike in C, & and | bind tighter than the comparisons, so
  // a&1=1 means (a&1)=1. The 0 lies below every minimum that binary is called with.
  switch (op) {
    case Op::Eq:
    case Op::Ne: return 1;
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: return 2;
    case Op::Or: return 3;
    case Op::And: return 4;
    case Op::Shl:
    case Op::Shr: return 5;
    case Op::Add:
    case Op::Sub: return 6;
    case Op::Mul:
    case Op::Div:
    case Op::Mod: return 7;
    default: return 0;
  }
}

// A recursive-descent reader over one word.
class Reader {
 public:
  Reader(std::string_view word, const LabelResolver& resolve, const OuterResolver& outer)
      : w_(word), resolve_(resolve), outer_(outer) {}

  // The whole word has to be used up: 2+3) parses as far as the bracket and then fails on what is
  // left. The steps are moved out, so a Reader serves for one call.
  ParsedExpression read() {
    ParsedExpression out;
    if (!binary(1) || p_ != w_.size()) {
      out.fault = fault_;
      return out;
    }
    out.expression = std::move(e_);
    return out;
  }

 private:
  // An unknown label found deeper down is kept when the outer levels fail in turn: (foo+1 with no
  // label foo reports foo, not the form.
  bool failForm() {
    if (fault_.kind != ExprFault::Kind::UnknownLabel) fault_.kind = ExprFault::Kind::Form;
    return false;
  }

  std::optional<Op> peekBinary(std::size_t& length) const {
    auto at = [&](std::string_view s) { return w_.substr(p_, s.size()) == s; };
    struct Sym {
      std::string_view text;
      Op op;
    };
    // The first match wins, so a two-character symbol must stand before its one-character
    // beginning. With < ahead of <=, the = would be left over as the start of the right operand.
    static constexpr Sym kSyms[] = {
        {"<<", Op::Shl}, {">>", Op::Shr}, {"<=", Op::Le}, {">=", Op::Ge},
        {"!=", Op::Ne},  {"==", Op::Eq},  {"=", Op::Eq},  {"<", Op::Lt},
        {">", Op::Gt},   {"+", Op::Add},  {"-", Op::Sub}, {"*", Op::Mul},
        {"/", Op::Div},  {"%", Op::Mod},  {"&", Op::And}, {"|", Op::Or},
    };
    for (const Sym& s : kSyms) {
      if (at(s.text)) {
        length = s.text.size();
        return s.op;
      }
    }
    return std::nullopt;
  }

  // Takes operators of at least the given strength and reads each right side one level tighter, so
  // equal operators group to the left: 10-4-3 becomes 10 4 - 3 -, which is 3. In 2+3*4 the right
  // side of + is read at level 7, which still takes the *, giving 2 3 4 * +.
  bool binary(int minimum) {
    const std::size_t leftStart = e_.steps.size();
    if (!unary()) return false;
    for (;;) {
      std::size_t length = 0;
      std::optional<Op> op = peekBinary(length);
      if (!op || precedence(*op) < minimum) return true;
      p_ += length;
      const std::size_t rightStart = e_.steps.size();
      if (!binary(precedence(*op) + 1)) return false;
      if (*op == Op::Eq || *op == Op::Ne) compareAsText(leftStart, rightStart);
      e_.steps.push_back({*op, 0, {}});
    }
  }

  // A label compared with a 'text' is read as that many bytes of text.
  void compareAsText(std::size_t leftStart, std::size_t rightStart) {
    // Applies only when the label is on the left and each side is a single step. For type='IEND'
    // the label step gets value 4, so evaluate asks for four bytes of text and compares two
    // big-endian numbers. 'IEND'=type and type+0='IEND' keep the label's ordinary number.
    auto& s = e_.steps;
    const bool leftLabel = rightStart - leftStart == 1 && s[leftStart].op == Op::Label;
    const bool rightText = s.size() - rightStart == 1 && textLengths_.count(rightStart) != 0;
    if (leftLabel && rightText) {
      s[leftStart].op = Op::LabelText;
      s[leftStart].value = textLengths_[rightStart];
    }
  }

  // A sign binds tighter than any binary operator and may be repeated: -2+5 is 3, and --3 is 3.
  bool unary() {
    if (p_ < w_.size() && (w_[p_] == '-' || w_[p_] == '!')) {
      const Op op = w_[p_] == '-' ? Op::Negate : Op::Not;
      ++p_;
      if (!unary()) return false;
      e_.steps.push_back({op, 0, {}});
      return true;
    }
    return primary();
  }

  bool primary() {
    if (p_ >= w_.size()) return failForm();
    const char c = w_[p_];
    // Parentheses add no step, since the order of the steps already holds the grouping.
    if (c == '(') {
      ++p_;
      if (!binary(1) || p_ >= w_.size() || w_[p_] != ')') return failForm();
      ++p_;
      return true;
    }
    if (c == '\'') {
      const std::size_t close = w_.find('\'', p_ + 1);
      if (close == w_.npos) return failForm();
      std::optional<std::int64_t> v = textLiteralValue(w_.substr(p_, close + 1 - p_));
      if (!v) return failForm();
      // The key is the index the literal's step is about to get, so this must come before the
      // push_back.
      textLengths_[e_.steps.size()] = static_cast<std::int64_t>(close - p_ - 1);
      e_.steps.push_back({Op::Number, *v, {}});
      p_ = close + 1;
      return true;
    }
    std::size_t q = p_;
    while (q < w_.size() && isNameChar(w_[q])) ++q;
    if (q == p_) return failForm();
    const std::string_view name = w_.substr(p_, q - p_);
    p_ = q;
    if (p_ < w_.size() && w_[p_] == '(') return function(name);
    // A name that starts with a digit never reaches the resolvers. When parseCountNumber gives no
    // value the wider reading is used, and in both cases the digits must run to the end of the
    // name.
    if (startsWithDigit(name)) {
      std::optional<std::uint32_t> n = parseCountNumber(name);
      std::size_t at = 0;
      const int radix = readRadixPrefix(name, at);
      const std::uint64_t wide = readDigits(name, at, radix, std::uint64_t{1} << 62);
      if (at != name.size()) return failForm();
      e_.steps.push_back({Op::Number, n ? std::int64_t{*n} : static_cast<std::int64_t>(wide), {}});
      return true;
    }
    // Labels are tried before end, rec and here, so a field labelled end hides the word end in the
    // lines that can see it.
    if (std::optional<LabelRef> ref = resolve_(name)) {
      e_.steps.push_back({Op::Label, 0, *ref});
      return true;
    }
    if (sameIgnoringCase(name, "end")) {
      e_.steps.push_back({Op::FileEnd, 0, {}});
      return true;
    }
    if (sameIgnoringCase(name, "rec")) {
      e_.steps.push_back({Op::RecordStart, 0, {}});
      return true;
    }
    if (sameIgnoringCase(name, "here")) {
      e_.steps.push_back({Op::Here, 0, {}});
      return true;
    }
    // outer_ is empty when the caller gave none, and calling an empty std::function throws, so it
    // is tested first. The step keeps the name, which is looked up during evaluation.
    if (outer_ && outer_(name)) {
      ExprStep step{Op::Label, 0, {}};
      step.outer = std::string(name);
      e_.steps.push_back(std::move(step));
      return true;
    }
    fault_.kind = ExprFault::Kind::UnknownLabel;
    fault_.name = std::string(name);
    return false;
  }

  // NAME(label): SUM is the only function; a name before "(" was never
  // part of an expression.
  bool function(std::string_view name) {
    // p_ is on the bracket here. The argument is one label and not an expression, so SUM(a+b) and
    // SUM(3) are form faults, and end, rec and here have no special meaning inside.
    if (!sameIgnoringCase(name, "SUM")) return failForm();
    std::size_t q = ++p_;
    while (q < w_.size() && isNameChar(w_[q])) ++q;
    const std::string_view label = w_.substr(p_, q - p_);
    if (label.empty() || startsWithDigit(label) || q >= w_.size() || w_[q] != ')')
      return failForm();
    p_ = q + 1;
    ExprStep step{Op::Sum, 0, {}};
    if (std::optional<LabelRef> ref = resolve_(label)) {
      step.ref = *ref;
    } else if (outer_ && outer_(label)) {
      step.outer = std::string(label);
    } else {
      fault_.kind = ExprFault::Kind::UnknownLabel;
      fault_.name = std::string(label);
      return false;
    }
    e_.steps.push_back(std::move(step));
    return true;
  }

  std::string_view w_;
  // Both resolvers are held by reference, so a Reader must not outlive them; parseExpression uses
  // it as a temporary.
  const LabelResolver& resolve_;
  const OuterResolver& outer_;
  std::size_t p_ = 0;
  Expression e_;
  ExprFault fault_;
  // Steps that are 'text' literals, with their lengths.
  std::map<std::size_t, std::int64_t> textLengths_;
};

// Signed overflow is undefined in C++, so the builtins do the sum and report whether it fitted.
// Other operators leave r as it was.
bool overflows(Op op, std::int64_t a, std::int64_t b, std::int64_t& r) {
  switch (op) {
    case Op::Add: return __builtin_add_overflow(a, b, &r);
    case Op::Sub: return __builtin_sub_overflow(a, b, &r);
    case Op::Mul: return __builtin_mul_overflow(a, b, &r);
    default: return false;
  }
}

}  // namespace

// False means the steps are only numbers and operators, so the value is the same for every file
// and position.
bool Expression::readsFile() const {
  for (const ExprStep& s : steps)
    if (s.op == Op::Label || s.op == Op::LabelText || s.op == Op::FileEnd ||
        s.op == Op::RecordStart || s.op == Op::Here || s.op == Op::Sum)
      return true;
  return false;
}

std::optional<std::int64_t> textLiteralValue(std::string_view word) {
  // The sizes include both quotes, so 3 to 10 characters mean 1 to 8 bytes of text.
  if (word.size() < 3 || word.front() != '\'' || word.back() != '\'' || word.size() > 10)
    return std::nullopt;
  std::uint64_t v = 0;
  // 'AB' gives 0x4142. The cast to an unsigned byte keeps one above 0x7F from spreading its sign
  // over the bytes before it. Eight bytes with the top bit set give a negative number.
  for (char c : word.substr(1, word.size() - 2)) v = (v << 8) | static_cast<std::uint8_t>(c);
  return static_cast<std::int64_t>(v);
}

ParsedExpression parseExpression(std::string_view word, const LabelResolver& resolve,
                                 const OuterResolver& outer) {
  return Reader(word, resolve, outer).read();
}

// An operand pushes a value, a unary operator replaces the top, and a binary one pops b and puts
// its result in a's place. With n = 5, (n+1)*4 runs as 5, 5 1, 6, 6 4, 24. The steps must be in
// the order Reader makes, because operators take their operands as present.
ExprValue evaluate(const Expression& e, ExprContext& context) {
  std::int64_t stack[64];
  int depth = 0;
  for (const ExprStep& s : e.steps) {
    // Keeps the pushes inside the array. The test comes before every step, so 64 waiting values
    // end the evaluation even when an operator is next.
    if (depth >= 64) return {std::nullopt, msg::InvalidCount};
    std::optional<std::int64_t> v;
    switch (s.op) {
      case Op::Number: v = s.value; break;
      case Op::Label:
        v = s.outer.empty() ? context.labelValue(s.ref) : context.outerLabel(s.outer, 0);
        break;
      case Op::LabelText:
        v = s.outer.empty() ? context.labelText(s.ref, static_cast<int>(s.value))
                            : context.outerLabel(s.outer, static_cast<int>(s.value));
        break;
      case Op::FileEnd: v = context.fileEnd(); break;
      case Op::RecordStart: v = context.recordStart(); break;
      case Op::Here: v = context.here(); break;
      case Op::Sum: v = context.labelSum(s.ref, s.outer); break;
      case Op::Negate:
        if (stack[depth - 1] == INT64_MIN) return {std::nullopt, msg::InvalidCount};
        stack[depth - 1] = -stack[depth - 1];
        continue;
      case Op::Not: stack[depth - 1] = stack[depth - 1] == 0 ? 1 : 0; continue;
      default: {
        const std::int64_t b = stack[--depth], a = stack[depth - 1];
        std::int64_t r = 0;
        switch (s.op) {
          case Op::Div:
          case Op::Mod:
            if (b == 0) return {std::nullopt, msg::DivisionByZero};
            // This quotient is one more than INT64_MAX, and % is undefined for the same operands.
            if (a == INT64_MIN && b == -1) return {std::nullopt, msg::InvalidCount};
            r = s.op == Op::Div ? a / b : a % b;
            break;
          case Op::And: r = a & b; break;
          case Op::Or: r = a | b; break;
          case Op::Shl:
            // Only results below 2^62 pass: 1<<61 is accepted, while 1<<62 is refused because 1 >>
            // 0 is not 0.
            if (b < 0 || b > 62 || a < 0 || (a >> (62 - b)) != 0)
              return {std::nullopt, msg::InvalidCount};
            r = a << b;
            break;
          // A count out of range gives 0 and no fault. A negative a keeps its sign: -8>>1 is -4.
          case Op::Shr: r = b < 0 || b > 63 ? 0 : a >> b; break;
          case Op::Eq: r = a == b; break;
          case Op::Ne: r = a != b; break;
          case Op::Lt: r = a < b; break;
          case Op::Le: r = a <= b; break;
          case Op::Gt: r = a > b; break;
          case Op::Ge: r = a >= b; break;
          default:
            if (overflows(s.op, a, b, r)) return {std::nullopt, msg::InvalidCount};
            break;
        }
        stack[depth - 1] = r;
        continue;
      }
    }
    if (!v) return {std::nullopt, 0};
    stack[depth++] = *v;
  }
  // An expression without steps ends with depth 0 and gives InvalidCount, not a value of 0.
  if (depth != 1) return {std::nullopt, msg::InvalidCount};
  return {stack[0], 0};
}

}  // namespace bwx
