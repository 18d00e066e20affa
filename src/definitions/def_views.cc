// The definition-file editor view and the compiler's errors view.

#include "core/program.h"
#include "core/view_handlers.h"

namespace bwx {

void defFileView(Program& program) { placeholderView(program, ViewMode::DefFile); }
void errorsView(Program& program) { placeholderView(program, ViewMode::ErrorsView); }

}  // namespace bwx
