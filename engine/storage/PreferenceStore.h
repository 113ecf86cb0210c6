#pragma once
#include <map>
#include <string>
#include <variant>

namespace eng {

/// Typed persistent key-value store. Writes stay in memory until flush(), which replaces the file
/// atomically (write to a temporary, fsync, rename), so a crash at any moment leaves either the old
/// or the new file, never a half-written one. A corrupt file is moved aside and logged.
class PreferenceStore {
public:
    using Value = std::variant<bool, int, float, std::string>;

    static PreferenceStore& instance();

    /// Loads from a file path; an absent file is an empty store.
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

    /// Writes durably; returns false (and logs) on failure.
    bool flush();

    /// Parses the store's file format; false on malformed input (out untouched).
    static bool parse(const std::string& text, std::map<std::string, Value>& out);
    static std::string serialize(const std::map<std::string, Value>& values);

private:
    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace eng
