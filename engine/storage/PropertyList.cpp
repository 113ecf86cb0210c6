/*
 * Turns XML property-list text into a tree of PlistValue and answers lenient typed reads from it.
 * loadPlistFile reads the bytes and hands them to parsePlist, which lets pugixml build a document,
 * steps past a plist wrapper if there is one, and gives the value below it to Reader for a
 * recursive walk. An error at any depth abandons the whole tree: the caller gets a None value and
 * a message. Lookups that miss return one shared None value, so chained lookups need no checks in
 * between.
 */
#include "storage/PropertyList.h"

#include <pugixml.hpp>

#include "base/TextNumber.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace eng {

namespace {

// Real plists nest a handful of levels; anything deeper is hostile or broken, and walking it
// recursively could exhaust the stack.
constexpr int kMaxDepth = 64;
// Level and particle files are a few hundred kilobytes at most.
constexpr std::streamoff kMaxFileBytes = 64ll << 20;

// Lookups return references, so a miss needs an object that outlives the call; this one is built
// once, on first use.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}

using textnum::trim;

long long parseIntegerPrefix(std::string_view s) {
    long long v = 0;
    textnum::leadingInteger(s, v);
    return v;
}

double parseRealPrefix(std::string_view s) {
    double v = 0;
    textnum::leadingReal(s, v);
    return v;
}

// <integer> elements: decimal, or hexadecimal with 0x as Python's plistlib writes and reads them.
long long parseIntegerElement(std::string_view s) {
    s = trim(s);
    bool negative = false;
    std::string_view digits = s;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // At least one character must follow the 0x, otherwise the text goes to the decimal reader.
    // The sign is split off first because from_chars takes neither a 0x prefix nor a minus for
    // unsigned types: -0x1F is read as 1F and returned as -31.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        unsigned long long v = 0;
        auto res = std::from_chars(digits.data() + 2, digits.data() + digits.size(), v, 16);
        if (res.ec == std::errc::result_out_of_range) return negative ? LLONG_MIN : LLONG_MAX;
        if (res.ec != std::errc()) return 0;
        // Magnitudes from 2^63 up saturate by sign. For -0x8000000000000000 the magnitude is one
        // above LLONG_MAX, so LLONG_MIN is returned, which is the exact value, and the negation
        // below only gets numbers that fit.
        if (v > static_cast<unsigned long long>(LLONG_MAX)) return negative ? LLONG_MIN : LLONG_MAX;
        return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    }
    return parseIntegerPrefix(s);
}

// Accepts true and yes in either letter case, then falls back to a non-zero number. Reading that
// number as a real keeps 0.5 true, where an integer read would give 0; a word such as no holds no
// number and is false.
bool textIsTrue(std::string_view s) {
    s = trim(s);
    auto eq = [&](const char* word) {
        size_t n = std::strlen(word);
        if (s.size() != n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
        return true;
    };
    if (eq("true") || eq("yes")) return true;
    double d = parseRealPrefix(s);
    return d != 0 && !std::isnan(d);
}

// Text of an element: all its character data, CDATA included.
std::string elementText(const pugi::xml_node& n) {
    std::string out;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Walks one document. fail() returns false so that callers can return it directly, and the
// recursion unwinds with the first failure's message in error.
struct Reader {
    std::string error;

    bool fail(const std::string& what, const pugi::xml_node& n) {
        if (error.empty()) {
            error = what;
            if (n) error += " (at byte " + std::to_string(n.offset_debug()) + ")";
        }
        return false;
    }

    // Fills out from one element and calls itself for the children. parsePlist starts at depth 1,
    // so 64 nested levels pass and the 65th fails. On false, out may hold a half-filled container
    // that the caller must drop.
    bool read(const pugi::xml_node& n, int depth, PlistValue& out) {
        if (depth > kMaxDepth)
            return fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels", n);
        std::string_view tag = n.name();
        if (tag == "dict") {
            out = PlistValue::makeDict();
            // An empty node means a key is expected next, a set one means its value is. This
            // alternation catches a value without a key, two keys in a row and, after the loop, a
            // last key with no value.
            pugi::xml_node pendingKey;
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                if (!pendingKey) {
                    if (std::string_view(c.name()) != "key")
                        return fail(std::string("<") + c.name() + "> where a <key> was expected", c);
                    pendingKey = c;
                    continue;
                }
                if (std::string_view(c.name()) == "key")
                    return fail("key '" + elementText(pendingKey) + "' has no value", pendingKey);
                PlistValue v;
                if (!read(c, depth + 1, v)) return false;
                // A repeated key keeps the last value, as plistlib does.
                out.dict()[elementText(pendingKey)] = std::move(v);
                pendingKey = pugi::xml_node();
            }
            if (pendingKey) return fail("key '" + elementText(pendingKey) + "' has no value", pendingKey);
            return true;
        }
        if (tag == "array") {
            out = PlistValue::makeArray();
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                PlistValue v;
                if (!read(c, depth + 1, v)) return false;
                out.array().push_back(std::move(v));
            }
            return true;
        }
        if (tag == "string" || tag == "date" || tag == "data") {
            // Dates and data are not used by the game; they are kept as their text.
            std::string text = elementText(n);
            // A string keeps its surrounding blanks; date and data text loses them, along with
            // line breaks and indentation around it.
            out = PlistValue::makeString(tag == "string" ? text : std::string(trim(text)));
            return true;
        }
        if (tag == "integer") {
            out = PlistValue::makeInteger(parseIntegerElement(elementText(n)));
            return true;
        }
        if (tag == "real") {
            out = PlistValue::makeReal(parseRealPrefix(elementText(n)));
            return true;
        }
        if (tag == "true" || tag == "false") {
            out = PlistValue::makeBool(tag == "true");
            return true;
        }
        return fail("unknown element <" + std::string(tag) + ">", n);
    }
};

}  // namespace

// type_ decides which member the accessors look at, so the scalar factories set it together with
// the matching member. Containers start empty and are filled through the mutable dict() and
// array().
PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}

PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(long long i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = i;
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

// Uses find, so reading an absent key does not insert it as std::map's own operator[] would. The
// reference is valid only while the entry exists.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return noneValue();
    auto it = dict_.find(key);
    return it == dict_.end() ? noneValue() : it->second;
}

bool PlistValue::has(const std::string& key) const {
    return type_ == Type::Dict && dict_.count(key) != 0;
}

size_t PlistValue::size() const {
    if (type_ == Type::Dict) return dict_.size();
    if (type_ == Type::Array) return array_.size();
    return 0;
}

const PlistValue& PlistValue::at(size_t i) const {
    if (type_ != Type::Array || i >= array_.size()) return noneValue();
    return array_[i];
}

std::string PlistValue::asString() const {
    switch (type_) {
        case Type::String: return text_;
        case Type::Integer: return std::to_string(int_);
        case Type::Real: return textnum::realToText(real_);
        case Type::Bool: return bool_ ? "true" : "false";
        default: return "";
    }
}

long long PlistValue::asInt64() const {
    switch (type_) {
        case Type::String: return parseIntegerPrefix(text_);
        case Type::Integer: return int_;
        case Type::Real: return textnum::clampToInt64(real_);
        case Type::Bool: return bool_ ? 1 : 0;
        default: return 0;
    }
}

// Reals are clamped straight from the double. The other types go through 64 bits and are then cut
// to the int range, so a stored 3000000000 gives 2147483647 instead of a wrapped number.
int PlistValue::asInt() const {
    if (type_ == Type::Real) return textnum::clampToInt(real_);
    long long v = asInt64();
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

double PlistValue::asDouble() const {
    switch (type_) {
        case Type::String: return parseRealPrefix(text_);
        case Type::Integer: return static_cast<double>(int_);
        case Type::Real: return real_;
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        default: return 0.0;
    }
}

float PlistValue::asFloat() const { return static_cast<float>(asDouble()); }

bool PlistValue::asBool() const {
    switch (type_) {
        case Type::String: return textIsTrue(text_);
        case Type::Integer: return int_ != 0;
        // NaN compares unequal to 0, so it needs its own test to read as false.
        case Type::Real: return real_ != 0 && !std::isnan(real_);
        case Type::Bool: return bool_;
        default: return false;
    }
}

PlistValue parsePlist(std::string_view xml, std::string* error) {
    auto setError = [&](const std::string& e) {
        if (error) *error = e;
    };
    pugi::xml_document doc;
    // Keep a <string> that holds only blanks; pugixml drops whitespace-only text by default.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), options);
    if (!res) {
        setError(std::string("malformed XML: ") + res.description() + " at byte " +
                 std::to_string(res.offset));
        return PlistValue();
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        setError("no root element");
        return PlistValue();
    }
    // The wrapper is optional: a document whose root is a bare dict is read as it is. Inside a
    // wrapper exactly one element must stand, so a second value is an error and not silently
    // ignored.
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node inner;
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (inner) {
                setError("<plist> holds more than one value");
                return PlistValue();
            }
            inner = c;
        }
        if (!inner) {
            setError("<plist> holds no value");
            return PlistValue();
        }
        root = inner;
    }
    Reader reader;
    PlistValue out;
    // On failure out may be partly filled, so a fresh None value is returned in its place.
    if (!reader.read(root, 1, out)) {
        setError(reader.error);
        return PlistValue();
    }
    if (error) error->clear();
    return out;
}

PlistValue loadPlistFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = "cannot open '" + path + "': " + std::strerror(errno);
        return PlistValue();
    }
    std::streamoff size = in.tellg();
    // The file was opened at its end, so tellg gives its size. A negative result means tellg
    // failed and must be caught before the cast to size_t makes it huge.
    if (size < 0 || size > kMaxFileBytes) {
        if (error) *error = "'" + path + "' is too large to be a property list";
        return PlistValue();
    }
    std::string data(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(data.data(), size)) {
        if (error) *error = "cannot read '" + path + "'";
        return PlistValue();
    }
    std::string parseError;
    PlistValue v = parsePlist(data, &parseError);
    if (error) *error = parseError.empty() ? "" : path + ": " + parseError;
    return v;
}

}  // namespace eng
