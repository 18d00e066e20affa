#pragma once
// The definition compiler: checks the whole definition text, builds the
// structure index and fills the error list.

namespace bwx {

class Console;
struct DefText;

// Offers a changed text for saving (unless in test mode), then compiles.
// Returns the number of structures, or minus the number of faults.
int compileDefText(DefText& dt, Console& c);
// The checks alone, without any question.
int compileDefinitions(DefText& dt);

}  // namespace bwx
