#pragma once
// Small expressions of the definition language, written as one word:
// numbers, labels of earlier fields, 'text' literals, "end" (the file's
// size), "rec" (where the record being laid out starts) and "here" (where
// the line starts), SUM(label) (the sum of a field's elements), with
// + - * / % & | << >>, comparisons = != < <= > >=, unary - and !, and
// parentheses. The compiler turns a word into postfix steps with every
// label resolved; the layout evaluates them over the file.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"

namespace bwx {

// A count that names a label: the field line whose value is read, or the
// layout fault when the label leads to no field that can count.
struct LabelRef {
  std::uint16_t line = 0;
  MessageCode fault = 0;
};

// A name that is no label of its own structure, looked for when the layout
// runs among the labels of the records that enclose it, the innermost
// first (and then among those of the record that linked to it).

struct ExprStep {
  enum class Op : std::uint8_t {
    Number,     // value
    Label,      // the labelled field's first element as a number
    LabelText,  // its first `value` bytes in file order, as a big-endian number
    FileEnd,
    RecordStart,
    Here,
    Sum,  // SUM(label): the sum of the labelled field's elements
    Negate,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    And,
    Or,
    Shl,
    Shr,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
  } op = Op::Number;
  std::int64_t value = 0;
  LabelRef ref;
  // Label, LabelText: a label of an enclosing record, by name, in place of
  // ref (empty for a label of the expression's own structure).
  std::string outer;
};

struct Expression {
  std::vector<ExprStep> steps;
  bool readsFile() const;
};

// How a word failed to become an expression: its form, or a name that
// is no label (the name is given).
struct ExprFault {
  enum class Kind { Form, UnknownLabel } kind = Kind::Form;
  std::string name;
};

// Resolves a name to the field it labels; nothing when no earlier line
// has that label.
using LabelResolver = std::function<std::optional<LabelRef>(std::string_view name)>;
// Takes a name that is neither a label nor a word of the language as a
// label of an enclosing record; false refuses it (the name is unknown).
using OuterResolver = std::function<bool(std::string_view name)>;

// The expression a word writes, or why it is none.
struct ParsedExpression {
  std::optional<Expression> expression;
  ExprFault fault;
};
ParsedExpression parseExpression(std::string_view word, const LabelResolver& resolve,
                                 const OuterResolver& outer = {});

// A 'text' literal's bytes as a big-endian number (at most 8 bytes).
std::optional<std::int64_t> textLiteralValue(std::string_view word);

// What evaluating needs from the layout.
class ExprContext {
 public:
  virtual ~ExprContext() = default;
  // The field's first element as a number; nothing after a fault (which the
  // context has noted).
  virtual std::optional<std::int64_t> labelValue(const LabelRef& ref) = 0;
  virtual std::optional<std::int64_t> labelText(const LabelRef& ref, int bytes) = 0;
  // A label of an enclosing record: its value, or with bytes > 0 its first
  // bytes as a big-endian number.
  virtual std::optional<std::int64_t> outerLabel(std::string_view name, int bytes) = 0;
  // The sum of the values of every element of a labelled field (of an
  // enclosing record when outer names it).
  virtual std::optional<std::int64_t> labelSum(const LabelRef& ref, std::string_view outer) = 0;
  virtual std::int64_t fileEnd() = 0;
  virtual std::int64_t recordStart() = 0;
  // Where the line being laid out starts.
  virtual std::int64_t here() = 0;
};

// The value, or the fault that stopped it: InvalidCount for an overflow,
// DivisionByZero, or the context's own fault (reported as 0 here).
struct ExprValue {
  std::optional<std::int64_t> value;
  MessageCode fault = 0;
};
ExprValue evaluate(const Expression& e, ExprContext& context);

}  // namespace bwx
