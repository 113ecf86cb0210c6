#pragma once
// Counts the process's heap allocations through operator new, so a benchmark can show how many
// a frame makes.
#include <cstdint>

namespace bench {
uint64_t allocationsSoFar();
}
