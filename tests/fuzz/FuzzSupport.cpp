/*
 * Ends the process with a readable line when a fuzz check fails, and turns off log echo.
 */
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"
#include "base/Log.h"

namespace fuzz {

void broken(const char* cond, const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s (%s)\n", file, line, what, cond);
    std::abort();
}

void setUp() { eng::Log::setEcho(false); }

}  // namespace fuzz
