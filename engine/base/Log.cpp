/*
 * Turns printf-style calls into single escaped lines, echoes them and queues them until takeLines
 * collects them. print and warn format their text and hand it to line, which trims, cuts and
 * escapes it before taking the lock. The queue, the drop count and the echo settings sit in one
 * LogState behind one mutex, so threads can log while another changes the settings or takes the
 * lines.
 */
#include "base/Log.h"

#include <algorithm>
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
    LogLevel echoFrom = LogLevel::Debug;
    Log::EchoSink sink = nullptr;
};

// Never destroyed: worker threads and static destructors may still log during exit.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

std::string format(const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for long text needs its own copy, made
    // beforehand.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string text;
    if (n < 0) {
        text = fmt;  // a broken format still says where it came from
    } else if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        // n leaves out the terminating NUL, which vsnprintf also writes; the extra byte makes room
        // for it and is cut off again below.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, copy);
        text.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return text;
}

}  // namespace

void Log::print(const char* fmt, ...) {
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    line(text, LogLevel::Info);
}

void Log::warn(const char* fmt, ...) {
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    line(text, LogLevel::Warning);
}

namespace {

// Control characters would let logged outside text forge lines or move a terminal's cursor.
void appendEscaped(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; an escape byte 0x1b
        // comes out as the four characters \x1b.
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
}

// A cut never ends inside a UTF-8 sequence.
size_t cutPoint(std::string_view text, size_t max) {
    // Steps back while the first byte left out is a continuation byte (10xxxxxx). With a two-byte
    // character at offsets 3 and 4 and max 4, the cut moves to 3 and drops the character whole.
    size_t at = std::min(max, text.size());
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace

std::string Log::brief(std::string_view text, size_t max) {
    std::string out;
    if (text.size() <= max) {
        appendEscaped(out, text);
        return out;
    }
    // The limit counts bytes before escaping, so the result can be longer than max.
    appendEscaped(out, text.substr(0, cutPoint(text, max)));
    out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void Log::line(const std::string& text, LogLevel level) {
    std::string_view body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    std::string clean;
    if (body.size() > kMaxLineBytes) {
        // Cut before escaping, and the size reported is that of the whole body without its
        // trailing line breaks.
        appendEscaped(clean, body.substr(0, cutPoint(body, kMaxLineBytes)));
        clean += "... (line cut, " + std::to_string(body.size()) + " bytes)";
    } else {
        appendEscaped(clean, body);
    }
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const bool echo = s.echo && level >= s.echoFrom;
    if (echo && s.sink) {
        // Runs with the mutex held, which keeps echoed lines in queue order; a sink must not call
        // back into Log, as the mutex is not recursive.
        s.sink(level, clean);
    } else if (echo) {
        std::fprintf(stderr, "%s\n", clean.c_str());
        std::fflush(stderr);
    }
    s.lines.push_back(std::move(clean));
    // One line is added per call, so dropping one is enough to hold the limit.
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
    // The notice goes first, where the lost lines would have stood, and resetting the count makes
    // each notice cover only the drops since the last take.
    if (s.dropped > 0) {
        out.push_back("(" + std::to_string(s.dropped) + " earlier log lines dropped)");
        s.dropped = 0;
    }
    for (auto& l : s.lines) out.push_back(std::move(l));
    s.lines.clear();
    return out;
}

void Log::setEchoSink(EchoSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = sink;
}

void Log::setEcho(bool echo) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

void Log::setEchoLevel(LogLevel lowest) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echoFrom = lowest;
}

}  // namespace eng
