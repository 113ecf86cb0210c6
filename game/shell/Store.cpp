#include "shell/Store.h"

#include "storage/PreferenceStore.h"

namespace prefs {

void storeInt(const char* key, int value) {
    auto& store = eng::PreferenceStore::instance();
    store.setInt(key, value);
    store.flush();
}

void storeBool(const char* key, bool value) {
    auto& store = eng::PreferenceStore::instance();
    store.setBool(key, value);
    store.flush();
}

void storeFloat(const char* key, float value) {
    auto& store = eng::PreferenceStore::instance();
    store.setFloat(key, value);
    store.flush();
}

void storeString(const char* key, const std::string& value) {
    auto& store = eng::PreferenceStore::instance();
    store.setString(key, value);
    store.flush();
}

}  // namespace prefs
