#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {

namespace {

// Lines waiting for the driver. A desktop run never takes them, so the oldest are dropped
// beyond this many rather than growing without end.
constexpr size_t kMaxKeptLines = 10000;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    size_t dropped = 0;
    bool echo = true;
};

// Never destroyed: worker threads and static destructors may still log during exit.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

}  // namespace

void Log::print(const char* fmt, ...) {
    if (!fmt) return;
    char small[512];
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    std::string text;
    if (n < 0) {
        text = fmt;  // a broken format still says where it came from
    } else if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, copy);
        text.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    line(text);
}

void Log::line(const std::string& text) {
    std::string clean = text;
    while (!clean.empty() && (clean.back() == '\n' || clean.back() == '\r')) clean.pop_back();
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%s\n", clean.c_str());
        std::fflush(stderr);
    }
    s.lines.push_back(std::move(clean));
    if (s.lines.size() > kMaxKeptLines) {
        s.lines.pop_front();
        ++s.dropped;
    }
}

std::vector<std::string> Log::takeLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> out;
    out.reserve(s.lines.size() + 1);
    if (s.dropped > 0) {
        out.push_back("(" + std::to_string(s.dropped) + " earlier log lines dropped)");
        s.dropped = 0;
    }
    for (auto& l : s.lines) out.push_back(std::move(l));
    s.lines.clear();
    return out;
}

void Log::setEcho(bool echo) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

}  // namespace eng
