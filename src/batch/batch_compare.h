#pragma once
// bwx --compare FILE OTHER: the runs of bytes that differ between two
// files, one line each or as a JSON array, with cmp's exit statuses.

#include "batch/batch_fault.h"

namespace bwx {

struct BatchRequest;

// Faults (a file that cannot be opened or read) throw BatchFault. True
// when the files are the same, byte for byte and in length.
bool printComparison(const BatchRequest& request, BatchOutput& out);

}  // namespace bwx
