// libFuzzer's entry for one target; FUZZ_ENTRY names it (set by CMake per program).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FUZZ_ENTRY(data, size);
    return 0;
}
