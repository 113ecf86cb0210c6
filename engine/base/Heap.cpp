/*
 * Asks glibc to release free heap memory; elsewhere does nothing.
 */
#include "base/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void returnFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace eng
