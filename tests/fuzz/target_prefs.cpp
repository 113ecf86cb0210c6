/*
 * Parses arbitrary bytes as a preference file. A rejected file must leave the output map's keys as
 * they were; an accepted one must survive being saved and loaded again. The loaded values then go
 * into a store and are read as each type, with no expected results: that part only has to run
 * without failing.
 */
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "FuzzTargets.h"
#include "storage/PreferenceStore.h"

namespace fuzz {

using Values = std::map<std::string, eng::PreferenceStore::Value>;

void preferenceFile(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Values values;
    // A marker: finding it alone after a rejection shows that the parser left no half-read keys
    // behind.
    values["untouched"] = 1;
    std::vector<std::string> problems;
    if (!eng::PreferenceStore::parse(text, values, &problems)) {
        FUZZ_CHECK(values.size() == 1 && values.count("untouched"), "a rejected file changed the output");
        return;
    }
    // What was loaded is what the next flush writes: it must read back exactly, with no problems.
    const std::string saved = eng::PreferenceStore::serialize(values);
    Values again;
    std::vector<std::string> againProblems;
    FUZZ_CHECK(eng::PreferenceStore::parse(saved, again, &againProblems), "a saved store does not load");
    FUZZ_CHECK(againProblems.empty(), "a saved store loads with problems");
    FUZZ_CHECK(again.size() == values.size(), "a saved store loads another number of keys");
    // Comparing the text covers keys and values at once. It works because std::map keeps its keys
    // sorted, so equal contents are written in the same order.
    FUZZ_CHECK(eng::PreferenceStore::serialize(again) == saved, "a saved store loads other values");

    // Each key read as every type, as the game's getters do.
    eng::PreferenceStore store;
    for (const auto& [key, v] : values) {
        // The cases follow the order of the alternatives in Value. Reordering them there would
        // make std::get throw here, so the two must change together.
        switch (v.index()) {
            case 0: store.setBool(key, std::get<bool>(v)); break;
            case 1: store.setInt(key, std::get<int>(v)); break;
            case 2: store.setFloat(key, std::get<float>(v)); break;
            default: store.setString(key, std::get<std::string>(v)); break;
        }
    }
    for (const auto& [key, v] : values) {
        (void)store.getBool(key, true);
        (void)store.getInt(key, -7);
        (void)store.getFloat(key, 0.5f);
        (void)store.getString(key, "x");
    }
}

}  // namespace fuzz
