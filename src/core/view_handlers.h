#pragma once
// The five view handlers, in ViewMode order 0..4. Each runs its own key loop
// and returns as soon as the current ViewMode is no longer its own.

#include "base/view_mode.h"

namespace bwx {

class Program;

void asciiDumpView(Program& program);  // src/dump
void defFileView(Program& program);    // src/definitions
void structureView(Program& program);  // src/structure
void hexDumpView(Program& program);    // src/dump
void errorsView(Program& program);     // src/definitions

}  // namespace bwx
