#pragma once
// The names of the files the program keeps beside its executable.

#include <string>
#include <string_view>

namespace bwx {

// path with a final ".EXE" (any case) replaced by ext, else with ext appended.
std::string exeSiblingName(std::string_view path, std::string_view ext);

}  // namespace bwx
