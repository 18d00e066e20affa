// The ASCII and hex dump views.

#include "core/program.h"
#include "core/view_handlers.h"

namespace bwx {

void asciiDumpView(Program& program) { placeholderView(program, ViewMode::AsciiDump); }
void hexDumpView(Program& program) { placeholderView(program, ViewMode::HexDump); }

}  // namespace bwx
