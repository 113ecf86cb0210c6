/*
 * Typed writes to the one shared preference store, each setting the value first and flushing
 * second so that the flush covers it. Callers whose keys belong together hold a prefs::Batch
 * around the calls, or an exit in between could keep some of the values and lose the rest.
 */
#include "shell/Store.h"

#include "storage/PreferenceStore.h"

namespace prefs {

void storeInt(const std::string& key, int value) {
    auto& store = eng::PreferenceStore::instance();
    store.setInt(key, value);
    store.flush();
}

void storeBool(const std::string& key, bool value) {
    auto& store = eng::PreferenceStore::instance();
    store.setBool(key, value);
    store.flush();
}

void storeFloat(const std::string& key, float value) {
    auto& store = eng::PreferenceStore::instance();
    store.setFloat(key, value);
    store.flush();
}

void storeString(const std::string& key, const std::string& value) {
    auto& store = eng::PreferenceStore::instance();
    store.setString(key, value);
    store.flush();
}

}  // namespace prefs
