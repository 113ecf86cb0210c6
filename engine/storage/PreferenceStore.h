#pragma once
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

/// Typed persistent key-value store. Writes stay in memory until flush(), which replaces the file
/// atomically (write to a temporary, fsync, rename), so a crash at any moment leaves either the old
/// or the new file, never a half-written one. A corrupt file is moved aside and logged.
///
/// Reading a key as another type than it was stored with converts the stored value: bool, int
/// and float convert among each other (true = 1, non-zero = true, floats truncate toward zero and
/// clamp to the int range); text is parsed ("12" = 12, "2.5" = 2.5, "true"/"yes" = true, a
/// leading number is read as far as it goes), and text that holds no number gives the caller's
/// default; numbers and bools read as text give their decimal form or "true"/"false".
class PreferenceStore {
public:
    using Value = std::variant<bool, int, float, std::string>;

    static PreferenceStore& instance();

    /// Loads from a file path; an absent file is an empty store. An unreadable file is moved to
    /// "<path>.corrupt-<n>" and the store starts empty.
    void open(const std::string& path);
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, Value>& all() const { return values_; }
    /// "bool", "int", "float" or "string".
    static const char* typeName(const Value& v);

    /// Writes durably; returns false (and logs) on failure. Nothing changed since the last
    /// flush writes nothing.
    bool flush();
    /// Runs after every flush that wrote the file, with the text written (the browser build keeps
    /// a copy in the page's storage). None by default.
    void setFlushListener(std::function<void(const std::string& text)> listener) { flushListener_ = std::move(listener); }

    /// Parses the store's file format; false on malformed input (out untouched). Entries that are
    /// individually broken are left out and described in *problems; the rest still loads.
    static bool parse(const std::string& text, std::map<std::string, Value>& out,
                      std::vector<std::string>* problems = nullptr);
    static std::string serialize(const std::map<std::string, Value>& values);

private:
    void set(const std::string& key, Value v);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool warnedNoPath_ = false;
    std::function<void(const std::string&)> flushListener_;
};

}  // namespace eng
