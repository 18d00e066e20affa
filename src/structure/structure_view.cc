// The structure view: typed records laid over the viewed file.

#include "core/program.h"
#include "core/view_handlers.h"

namespace bwx {

void structureView(Program& program) { placeholderView(program, ViewMode::StructureView); }

}  // namespace bwx
