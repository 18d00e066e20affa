#pragma once
// Where the running program's executable really is, so its sibling files
// are found beside it however it was started.

#include <string>

namespace bwx {

// The real path of the executable (symbolic links resolved); argv0 when the
// system cannot tell.
std::string executablePath(const std::string& argv0);

}  // namespace bwx
