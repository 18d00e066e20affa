#pragma once
// The dialog of the block commands: the block file's name and an offset.

#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/file_window.h"

namespace bwx {

class Console;

inline constexpr std::string_view kWriteBlockTitle = " Write block to file ";
inline constexpr std::string_view kReadBlockTitle = " Read block from file ";
// blockDialog's answer when the user pressed Esc.
inline constexpr std::int64_t kDialogCancelled = -2;

// Shows the range first..last, lets the user edit fileName (kept by the
// caller between commands) and type a hexadecimal offset of up to
// offsetWidth digits. Returns the offset (an empty field gives 0) or
// kDialogCancelled.
std::int64_t blockDialog(Console& c, std::string& fileName, std::string_view title,
                         FileOffset first, FileOffset last, int offsetWidth);

// The first line of the dialog for the range first..last.
std::string blockDialogHeader(FileOffset first, FileOffset last);

}  // namespace bwx
