#include "storage/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "base/TextNumber.h"
#include "storage/FileAside.h"

// File format (UTF-8 JSON, one entry per line):
//   {"format": "vantaro-prefs", "version": 1,
//    "values": {"Coin_Total": {"t": "int", "v": 5}, "isMusicOn": {"t": "bool", "v": true},
//               "Diff_Level": {"t": "float", "v": 0.0}, "nextSpinTime": {"t": "string", "v": ""}}}
// Floats are written with enough digits to read back exactly; NaN and infinities as the texts
// "nan", "inf", "-inf". Text that is not valid UTF-8 is saved with U+FFFD in place of bad bytes.
//
// Cost: one flush of 46 keys measured 1.2 ms on ext4 on a virtual disk, nearly all of it the two
// fsyncs (file and folder); with the background writer the caller pays only for the text (about
// 30 us) and the thread pays for the disk.

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace eng {

namespace {

constexpr const char* kFormatName = "vantaro-prefs";
constexpr int kFormatVersion = 1;
// A store file is a few kilobytes; one far larger than this is not ours.
constexpr off_t kMaxFileBytes = 16ll << 20;

bool readAll(int fd, std::string& out) {
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > static_cast<size_t>(kMaxFileBytes)) {
            errno = EFBIG;
            return false;
        }
    }
}

// Keeps a copy of a file whose broken entries are about to be dropped by the next flush.
std::string copyAside(const std::string& path, const std::string& bytes) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return "";
        }
        bool ok = StoreWriter::writeAll(fd, bytes) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) {
            ::unlink(target.c_str());
            return "";
        }
        return target;
    }
    return "";
}

bool parseText(const std::string& text, std::map<std::string, PreferenceStore::Value>& out,
               std::vector<std::string>* problems, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail(text.empty() ? "empty file" : "not valid JSON (truncated?)");
    if (!doc.is_object()) return fail("not a JSON object");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormatName)
        return fail("not a preference file");
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != kFormatVersion)
        return fail("unknown format version");
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return fail("no \"values\" object");

    std::map<std::string, PreferenceStore::Value> result;
    for (auto it = values->begin(); it != values->end(); ++it) {
        const std::string& key = it.key();
        const json& e = it.value();
        auto problem = [&](const char* why) {
            if (problems) problems->push_back("'" + key + "': " + why);
        };
        if (!e.is_object() || !e.contains("t") || !e["t"].is_string() || !e.contains("v")) {
            problem("not a {\"t\", \"v\"} entry");
            continue;
        }
        const std::string t = e["t"].get<std::string>();
        const json& v = e["v"];
        if (t == "bool") {
            if (!v.is_boolean()) { problem("bool entry without a boolean"); continue; }
            result[key] = v.get<bool>();
        } else if (t == "int") {
            if (!v.is_number_integer()) { problem("int entry without an integer"); continue; }
            if (v.is_number_unsigned() ? v.get<unsigned long long>() > INT32_MAX
                                       : (v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)) {
                problem("int entry out of 32-bit range");
                continue;
            }
            result[key] = static_cast<int>(v.get<long long>());
        } else if (t == "float") {
            if (v.is_number()) {
                result[key] = static_cast<float>(v.get<double>());
            } else if (v.is_string() && (v == "nan" || v == "inf" || v == "-inf")) {
                double d = 0;
                textnum::leadingReal(v.get<std::string>(), d);
                result[key] = static_cast<float>(d);
            } else {
                problem("float entry without a number");
                continue;
            }
        } else if (t == "string") {
            if (!v.is_string()) { problem("string entry without a string"); continue; }
            result[key] = v.get<std::string>();
        } else {
            problem("unknown type");
        }
    }
    out = std::move(result);
    return true;
}

bool equalValues(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

bool parseBoolText(const std::string& s, bool& out) {
    std::string_view t = textnum::trim(s);
    std::string lower;
    for (char c : t) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true" || lower == "yes") return out = true, true;
    if (lower == "false" || lower == "no" || lower.empty()) return out = false, true;
    double d = 0;
    if (!textnum::leadingReal(lower, d) || std::isnan(d)) return false;
    out = d != 0;
    return true;
}

}  // namespace

PreferenceStore& PreferenceStore::instance() {
    static PreferenceStore store;
    return store;
}

const char* PreferenceStore::typeName(const Value& v) {
    switch (v.index()) {
        case 0: return "bool";
        case 1: return "int";
        case 2: return "float";
        default: return "string";
    }
}

PreferenceStore::~PreferenceStore() {
    // Whatever is queued still reaches the disk; a disk that hangs does not hold the exit.
    writer_.stopThread(5000);
}

PreferenceStore::Batch::Batch(PreferenceStore& store) : store_(store) { ++store_.batchDepth_; }

PreferenceStore::Batch::~Batch() {
    if (--store_.batchDepth_ == 0 && store_.dirty_) store_.flush();
}

bool PreferenceStore::waitDurable(int timeoutMs) {
    if (!writer_.waitIdle(timeoutMs)) {
        ENG_WARN("preferences: the disk has not finished writing %s after %d ms; going on without waiting",
                path_.c_str(), timeoutMs);
        return false;
    }
    return !writer_.lastFailed();
}

void PreferenceStore::open(const std::string& path) {
    // Writes for the file opened before go out first.
    writer_.waitIdle(5000);
    path_ = path;
    values_.clear();
    dirty_ = false;
    warnedNoPath_ = false;
    memoryOnly_ = false;
    if (path.empty()) return;
    ::unlink((path + ".tmp").c_str());  // left by a crash during a flush; the real file is intact

    // A file we cannot read says nothing about what it holds: it stays as it is, and the store
    // runs in memory rather than write first-launch values over the player's progress.
    auto leaveAlone = [&](const std::string& why) {
        memoryOnly_ = true;
        ENG_WARN("preferences: %s %s; it is left as it is and this session keeps its changes in memory only",
                path.c_str(), why.c_str());
    };
    std::string text, error;
    // Non-blocking, so that a FIFO in its place cannot hang the launch.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return;  // first launch
        if (errno == ENOTDIR) {
            // Not there, and its folder cannot be made: flush() will say so.
            ENG_WARN("preferences: cannot open %s: %s", path.c_str(), std::strerror(errno));
            return;
        }
        return leaveAlone(std::string("cannot be opened (") + std::strerror(errno) + ")");
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return leaveAlone("is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool read = false;
    if (st.st_size > kMaxFileBytes) {
        error = "far too large";
    } else {
        read = readAll(fd, text);
        if (!read && errno != EFBIG) {
            int err = errno;
            ::close(fd);
            return leaveAlone(std::string("cannot be read (") + std::strerror(err) + ")");
        }
        if (!read) error = "far too large";
    }
    ::close(fd);
    std::vector<std::string> problems;
    if (read && parseText(text, values_, &problems, &error)) {
        if (!problems.empty()) {
            std::string kept = copyAside(path, text);
            ENG_WARN("preferences: %zu unreadable entries in %s dropped (first: %s); the file as it was is kept at %s",
                    problems.size(), path.c_str(), Log::brief(problems.front()).c_str(),
                    kept.empty() ? "(copy failed)" : kept.c_str());
        }
        return;
    }
    values_.clear();
    std::string aside = setFileAside(path);
    if (aside.empty())
        ENG_WARN("preferences: %s is corrupt (%s) and could not be moved aside; starting empty",
                path.c_str(), error.c_str());
    else
        ENG_WARN("preferences: %s is corrupt (%s); moved it to %s and started empty", path.c_str(),
                error.c_str(), aside.c_str());
}

bool PreferenceStore::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    switch (v.index()) {
        case 0: return std::get<bool>(v);
        case 1: return std::get<int>(v) != 0;
        case 2: {
            float f = std::get<float>(v);
            return std::isnan(f) ? def : f != 0;
        }
        default: {
            bool b = def;
            return parseBoolText(std::get<std::string>(v), b) ? b : def;
        }
    }
}

int PreferenceStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    switch (v.index()) {
        case 0: return std::get<bool>(v) ? 1 : 0;
        case 1: return std::get<int>(v);
        case 2: {
            float f = std::get<float>(v);
            return std::isnan(f) ? def : textnum::clampToInt(f);
        }
        default: {
            long long n = 0;
            if (!textnum::leadingInteger(std::get<std::string>(v), n)) return def;
            return n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
        }
    }
}

float PreferenceStore::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    switch (v.index()) {
        case 0: return std::get<bool>(v) ? 1.0f : 0.0f;
        case 1: return static_cast<float>(std::get<int>(v));
        case 2: return std::get<float>(v);
        default: {
            double d = 0;
            return textnum::leadingReal(std::get<std::string>(v), d) ? static_cast<float>(d) : def;
        }
    }
}

std::string PreferenceStore::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    switch (v.index()) {
        case 0: return std::get<bool>(v) ? "true" : "false";
        case 1: return std::to_string(std::get<int>(v));
        case 2: return textnum::floatToText(std::get<float>(v));
        default: return std::get<std::string>(v);
    }
}

void PreferenceStore::set(const std::string& key, Value v) {
    auto it = values_.find(key);
    if (it != values_.end() && equalValues(it->second, v)) return;
    values_[key] = std::move(v);
    dirty_ = true;
}

void PreferenceStore::setBool(const std::string& key, bool v) { set(key, v); }
void PreferenceStore::setInt(const std::string& key, int v) { set(key, v); }
void PreferenceStore::setFloat(const std::string& key, float v) { set(key, v); }
void PreferenceStore::setString(const std::string& key, const std::string& v) { set(key, v); }

std::string PreferenceStore::serialize(const std::map<std::string, Value>& values) {
    auto text = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
    // One entry per line: readable, and a diff of two stores shows the keys that changed.
    std::string out = std::string("{\"format\": \"") + kFormatName + "\", \"version\": " +
                      std::to_string(kFormatVersion) + ", \"values\": {";
    bool first = true;
    for (const auto& [key, v] : values) {
        json e;
        e["t"] = typeName(v);
        switch (v.index()) {
            case 0: e["v"] = std::get<bool>(v); break;
            case 1: e["v"] = std::get<int>(v); break;
            case 2: {
                float f = std::get<float>(v);
                if (std::isfinite(f)) e["v"] = static_cast<double>(f);
                else e["v"] = textnum::floatToText(f);
                break;
            }
            default: e["v"] = std::get<std::string>(v); break;
        }
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += text(json(key));
        out += ": ";
        out += text(e);
    }
    out += first ? "}}\n" : "\n}}\n";
    return out;
}

bool PreferenceStore::flush() {
    if (batchDepth_ > 0) return true;  // the batch's end commits
    if (path_.empty()) {
        if (!warnedNoPath_) ENG_LOG("preferences: no file opened; changes stay in memory");
        warnedNoPath_ = true;
        return false;
    }
    if (memoryOnly_) return false;  // said once, at open()
    // A failed write is tried again with the next flush, changed or not.
    if (!dirty_ && !writer_.lastFailed()) return true;
    dirty_ = false;
    bool ok = writer_.submit(path_, serialize(values_));
    if (!ok) dirty_ = true;
    return ok;
}

bool PreferenceStore::parse(const std::string& text, std::map<std::string, Value>& out,
                            std::vector<std::string>* problems) {
    return parseText(text, out, problems, nullptr);
}

}  // namespace eng
