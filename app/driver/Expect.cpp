/*
 * Checks one value inside a JSON document against an expected one. evaluateExpect splits the path
 * into steps, follows them through the document, reads the expected text as JSON or else as plain
 * text, and compares the two. An unknown operator or a malformed path gives BadArguments before
 * the document is looked at. A path that leads nowhere gives Fail whatever the operator, so even
 * != fails on a missing key.
 */
#include "driver/Expect.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

using nlohmann::json;

namespace {

constexpr double kTolerance = 0.01;

// An empty tag type, which keeps the '#' step apart from a key.
struct Length {};
using Step = std::variant<std::string, long, Length>;

// "log[-1].text" becomes the key log, the index -1 and the key text. Empty names are dropped, so
// "a..b" equals "a.b"; a key that itself contains '.' or '[' can't be reached.
std::optional<std::vector<Step>> parsePath(const std::string& path, std::string& error) {
    std::vector<Step> steps;
    std::string name;
    auto flush = [&] {
        if (!name.empty()) steps.emplace_back(name);
        name.clear();
    };
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '.') { flush(); continue; }
        // Means the length only where a name would start; in "a#b" it is an ordinary character.
        if (c == '#' && name.empty()) { steps.emplace_back(Length{}); continue; }
        if (c == '[') {
            flush();
            size_t close = path.find(']', i);
            long index = 0;
            const char* b = path.data() + i + 1;
            // Without a ']' the range is empty, and the test below reports the error.
            const char* e = path.data() + (close == std::string::npos ? i + 1 : close);
            auto [p, ec] = std::from_chars(b, e, index);
            if (close == std::string::npos || ec != std::errc() || p != e) {
                error = "bad index in path '" + path + "'";
                return std::nullopt;
            }
            steps.emplace_back(index);
            i = close;
            continue;
        }
        name += c;
    }
    flush();
    if (steps.empty()) {
        error = "empty path";
        return std::nullopt;
    }
    return steps;
}

std::optional<json> follow(const json& doc, const std::vector<Step>& steps, std::string& where) {
    const json* cur = &doc;
    // Gives cur something to point at when the value is computed and not part of doc. The return
    // copies it out before it goes away.
    json length;
    for (const Step& s : steps) {
        if (auto* key = std::get_if<std::string>(&s)) {
            if (!cur->is_object() || !cur->contains(*key)) { where = "no '" + *key + "'"; return std::nullopt; }
            cur = &(*cur)[*key];
        } else if (auto* idx = std::get_if<long>(&s)) {
            if (!cur->is_array()) { where = "not an array at [" + std::to_string(*idx) + "]"; return std::nullopt; }
            // Negative indexes count from the end: with 3 elements, -1 becomes 2, while -4 becomes
            // -1 and is refused below.
            long n = long(cur->size()), i = *idx < 0 ? n + *idx : *idx;
            if (i < 0 || i >= n) {
                where = "index " + std::to_string(*idx) + " outside " + std::to_string(n) + " elements";
                return std::nullopt;
            }
            cur = &(*cur)[size_t(i)];
        } else {
            // For text this counts bytes, so a non-ASCII letter in UTF-8 adds more than one.
            if (cur->is_array() || cur->is_object()) length = cur->size();
            else if (cur->is_string()) length = cur->get<std::string>().size();
            else { where = "'#' of a value that has no length"; return std::nullopt; }
            cur = &length;
        }
    }
    return *cur;
}

// Recurses so that the tolerance also reaches numbers inside arrays and objects, where a plain ==
// would compare them exactly.
bool same(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= kTolerance;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b also rules out extra keys in b.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !same(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

// Outside text (a label, a log line, a word of the script) need not be UTF-8; shown in a
// message it gets replacement characters rather than stopping the driver.
std::string shown(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string text(const json& v) { return v.is_string() ? v.get<std::string>() : shown(v); }

// On text the expected value is turned into text first, so 12 is found in "Level 12". On an object
// this looks for a key, not a value.
bool contains(const json& actual, const json& expected) {
    if (actual.is_string()) return actual.get<std::string>().find(text(expected)) != std::string::npos;
    if (actual.is_array()) {
        // A text element may match in part; a nested array must match as a whole, as its own
        // elements aren't searched.
        for (const json& e : actual)
            if (same(e, expected) || (e.is_string() && contains(e, expected))) return true;
        return false;
    }
    if (actual.is_object()) return actual.contains(text(expected));
    return same(actual, expected);
}

}  // namespace

bool isExpectOperator(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "~" ||
           op == "!~";
}

ExpectOutcome evaluateExpect(const json& doc, const std::string& path, const std::string& op,
                             const std::string& valueText) {
    if (!isExpectOperator(op)) return {ExpectOutcome::BadArguments, "unknown operator '" + op + "'"};
    std::string error;
    auto steps = parsePath(path, error);
    if (!steps) return {ExpectOutcome::BadArguments, error};

    json expected;
    try {
        // JSON is tried first, so 12 is a number and "12" in quotes is text, and the two are not
        // equal.
        expected = json::parse(valueText);
    } catch (const json::exception&) {
        expected = valueText;  // bare text: Play_area
    }

    std::string where;
    auto actual = follow(doc, *steps, where);
    if (!actual) return {ExpectOutcome::Fail, path + ": " + where};

    bool pass = false;
    if (op == "==") pass = same(*actual, expected);
    else if (op == "!=") pass = !same(*actual, expected);
    else if (op == "~") pass = contains(*actual, expected);
    else if (op == "!~") pass = !contains(*actual, expected);
    else {
        int order = 0;  // sign of actual - expected
        if (actual->is_number() && expected.is_number()) {
            double d = actual->get<double>() - expected.get<double>();
            // Numbers within the tolerance count as equal here too: 1.005 > 1 fails and 1.005 <= 1
            // passes.
            order = std::fabs(d) <= kTolerance ? 0 : (d < 0 ? -1 : 1);
        } else if (actual->is_string() && expected.is_string()) {
            // Text is ordered character by character, so "10" comes before "9".
            int c = actual->get<std::string>().compare(expected.get<std::string>());
            order = c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else {
            return {ExpectOutcome::Fail, path + " is " + shown(*actual) + ", which does not order against " + shown(expected)};
        }
        if (op == "<") pass = order < 0;
        else if (op == "<=") pass = order <= 0;
        else if (op == ">") pass = order > 0;
        else pass = order >= 0;
    }
    if (pass) return {};
    return {ExpectOutcome::Fail, path + " is " + shown(*actual)};
}
