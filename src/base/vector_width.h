#pragma once
// The widest vector instructions this processor has, asked once: the code
// that scans or hashes bytes is compiled for each width and picks the
// widest at run time.

namespace bwx {

// 16 (SSE2, every x86-64), 32 (AVX2) or 64 (AVX-512 with byte operations).
int widestVector();

}  // namespace bwx
