#pragma once
// The readers of outside input, each wrapped as a fuzz target: the input is fed to the reader and
// what must hold afterwards is checked (a broken rule aborts, which libFuzzer reports as a crash).
// The same functions replay the corpora and the kept regression inputs in the normal test suite.
#include <cstddef>
#include <cstdint>

namespace fuzz {

/// eng::parsePlist on the input as XML, then every value read every way.
void plistReader(const uint8_t* data, size_t size);
/// eng::PreferenceStore::parse on the input as a store file; what loads saves and loads back the same.
void preferenceFile(const uint8_t* data, size_t size);
/// AdConfig::handleResponse: first byte flags (ok, truncated), second the status, the rest the body.
void adConfigAnswer(const uint8_t* data, size_t size);
/// eng::parseScriptLine on the input as one line; the words, quoted again, read back the same.
void scriptLine(const uint8_t* data, size_t size);

/// Quiet logging and the state the targets share; call once before the first input.
void setUp();

struct Target {
    const char* name;  ///< folder name under corpus/ and regressions/
    void (*run)(const uint8_t*, size_t);
};
inline constexpr Target kTargets[] = {
    {"plist", plistReader},
    {"prefs", preferenceFile},
    {"adconfig", adConfigAnswer},
    {"script", scriptLine},
};

}  // namespace fuzz

/// Aborts with the rule that broke; used instead of assert so release builds check too.
#define FUZZ_CHECK(cond, what) ((cond) ? (void)0 : ::fuzz::broken(#cond, what, __FILE__, __LINE__))
namespace fuzz {
[[noreturn]] void broken(const char* cond, const char* what, const char* file, int line);
}
