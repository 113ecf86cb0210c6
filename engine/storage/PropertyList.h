#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// A value read from an XML property list. Numbers may be asked for as text and text as numbers
/// (unparsable text reads as 0), because level files store numbers either way.
class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };

    PlistValue() = default;
    static PlistValue makeDict();
    static PlistValue makeArray();
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(long long v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    /// Dictionary entry; a None value when absent or when this is not a dictionary.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    /// Entries of a dictionary or elements of an array; 0 otherwise.
    size_t size() const;
    const PlistValue& at(size_t i) const;
    const std::map<std::string, PlistValue>& dict() const { return dict_; }
    const std::vector<PlistValue>& array() const { return array_; }
    std::map<std::string, PlistValue>& dict() { return dict_; }
    std::vector<PlistValue>& array() { return array_; }

    std::string asString() const;
    int asInt() const;
    long long asInt64() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;

private:
    Type type_ = Type::None;
    std::string text_;
    long long int_ = 0;
    double real_ = 0;
    bool bool_ = false;
    std::map<std::string, PlistValue> dict_;
    std::vector<PlistValue> array_;
};

/// Parses an XML plist (root dict or array). Returns None and fills *error on malformed input.
PlistValue parsePlist(std::string_view xml, std::string* error = nullptr);
/// Reads a plist file by path (not through the lookup).
PlistValue loadPlistFile(const std::string& path, std::string* error = nullptr);

}  // namespace eng
