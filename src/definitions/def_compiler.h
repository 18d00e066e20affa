#pragma once
// The definition compiler: checks the whole definition text and compiles it
// into its structures and the items of their lines, filling the error list.

namespace bwx {

struct DefText;

// What a compilation found: the structures of a clean text, or how many
// faults the error list holds.
class [[nodiscard]] CompileResult {
 public:
  static CompileResult clean(int structures) { return CompileResult(structures, 0); }
  static CompileResult failed(int faults) { return CompileResult(0, faults); }

  bool ok() const { return faults_ == 0; }
  // Both are 0 on the other outcome.
  int structures() const { return structures_; }
  int faults() const { return faults_; }

 private:
  CompileResult(int structures, int faults) : structures_(structures), faults_(faults) {}
  int structures_;
  int faults_;
};

// Compiles the text unless it compiled cleanly and has not changed since.
CompileResult compileDefinitions(DefText& dt);

}  // namespace bwx
