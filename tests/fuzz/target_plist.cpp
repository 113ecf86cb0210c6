/*
 * Feeds arbitrary bytes to the property list parser and checks both outcomes. A None root must
 * come with an error text; any other root must leave that text empty and is then walked by
 * readAll(), which calls the accessors on each value and recurses into dictionaries and arrays.
 */
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "storage/PropertyList.h"

namespace fuzz {

namespace {

// Every accessor on every value: conversions of odd numbers and text must stay defined.
void readAll(const eng::PlistValue& v, int depth) {
    // The root has depth 0, so a value 70 levels below it still passes.
    FUZZ_CHECK(depth <= 70, "the reader let a value nest deeper than its limit");
    (void)v.asString();
    (void)v.asInt();
    (void)v.asInt64();
    (void)v.asFloat();
    (void)v.asDouble();
    (void)v.asBool();
    // A plain value has size 0, so for it this asks for index 0.
    FUZZ_CHECK(v.at(v.size()).isNone(), "an index past the end is not None");
    const std::string probe = "\x01no such key";
    // has() comes first so that input which does contain the probe key is not reported.
    FUZZ_CHECK(v.has(probe) || v[probe].isNone(), "a missing key is not None");
    if (v.isDict()) {
        FUZZ_CHECK(v.size() == v.dict().size(), "a dictionary's size is not its entry count");
        for (const auto& [key, child] : v.dict()) {
            FUZZ_CHECK(v.has(key), "a listed key is not found");
            readAll(child, depth + 1);
        }
    } else if (v.isArray()) {
        FUZZ_CHECK(v.size() == v.array().size(), "an array's size is not its element count");
        for (size_t i = 0; i < v.size(); ++i) readAll(v.at(i), depth + 1);
    } else {
        FUZZ_CHECK(v.size() == 0, "a plain value has a size");
    }
}

}  // namespace

void plistReader(const uint8_t* data, size_t size) {
    // Starts non-empty, so the check after a successful read proves that the parser cleared it.
    std::string error = "unset";
    eng::PlistValue root = eng::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (root.isNone()) {
        FUZZ_CHECK(!error.empty(), "a rejected file gives no reason");
        return;
    }
    FUZZ_CHECK(error.empty(), "a read file still reports an error");
    readAll(root, 0);
}

}  // namespace fuzz
