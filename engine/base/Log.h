#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning };

/// The engine log: printf-style lines, echoed to stderr from a chosen level up and all kept for
/// the driver. A line has a level: most tell what happened (info); warnings tell of something
/// wrong that the game works around or cannot. The driver's `log` reads every line alike.
class Log {
public:
    static void print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void line(const std::string& text, LogLevel level = LogLevel::Info);
    /// Where echoed lines go instead of stderr (a browser's console); null: stderr.
    using EchoSink = void (*)(LogLevel level, const std::string& text);
    static void setEchoSink(EchoSink sink);
    /// Lines logged since the last call (the driver's `log` command).
    static std::vector<std::string> takeLines();
    /// Headless runs keep stderr clean unless asked.
    static void setEcho(bool echo);
    /// The lowest level echoed (a player's terminal shows warnings only; --verbose everything).
    /// Every line is kept for `takeLines` whatever this says.
    static void setEchoLevel(LogLevel lowest);

    /// Outside text for a log line: control characters escaped (\n, \t, \x1b, ...) and, beyond
    /// max bytes, cut with its length: "abc... (5000 bytes)". Every line goes through the escaping
    /// anyway, and a line is cut at kMaxLineBytes; this keeps one long value from hiding the rest.
    static std::string brief(std::string_view text, size_t max = 160);
    static constexpr size_t kMaxLineBytes = 4096;
};

}  // namespace eng

#define ENG_LOG(...) ::eng::Log::print(__VA_ARGS__)
#define ENG_WARN(...) ::eng::Log::warn(__VA_ARGS__)
