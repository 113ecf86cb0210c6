// Defaults of the sanitizer runtimes, built into every program of the sanitizer build so that a
// test run by hand behaves as in CI. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still override.

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Memory that libraries outside the project keep until the process ends.
__attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return
        // A JVM is never destroyed; what it allocates for itself stays.
        "leak:libjvm.so\n"
        // The session bus connection SDL opens for the window (screen saver, IME).
        "leak:libdbus-1.so\n";
}

}  // extern "C"
