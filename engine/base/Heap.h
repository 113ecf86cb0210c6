#pragma once

namespace eng {

/// Hands the heap's free pages back to the system where the C library can (glibc): images let go
/// leave holes among the blocks still in use, which later and smaller allocations only partly
/// fill, and which would otherwise stay resident.
void returnFreeHeap();

}  // namespace eng
