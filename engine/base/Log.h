#pragma once
#include <string>
#include <vector>

namespace eng {

/// The engine log: printf-style lines, written to stderr (unless quiet) and kept for the driver.
class Log {
public:
    static void print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void line(const std::string& text);
    /// Lines logged since the last call (the driver's `log` command).
    static std::vector<std::string> takeLines();
    /// Headless runs keep stderr clean unless asked.
    static void setEcho(bool echo);
};

}  // namespace eng

#define ENG_LOG(...) ::eng::Log::print(__VA_ARGS__)
