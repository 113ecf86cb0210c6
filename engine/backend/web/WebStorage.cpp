#include "WebStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Log.h"
#include "storage/PreferenceStore.h"

namespace eng::webstorage {

namespace {

// Returns a malloc'd copy of the text, or null; *found says whether the key exists.
EM_JS(char*, webStorageGet, (const char* key, int* found), {
    HEAP32[found >> 2] = 0;
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        HEAP32[found >> 2] = 1;
        // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte.
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        // -1 tells storage that cannot be used from a key that is merely absent (0), so get warns
        // for the first alone.
        HEAP32[found >> 2] = -1;
        return 0;
    }
});

EM_JS(int, webStorageSet, (const char* key, const char* text, int length), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text, length));
        return 1;
    } catch (e) {
        return 0;
    }
});

bool warnedGet = false, warnedSet = false;

EM_JS(int, webStorageHas, (const char* key), {
    try {
        return window.localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0;
    } catch (e) {
        return -1;
    }
});

// The key the text went under, or empty when the browser keeps nothing.
std::string keepAside(const std::string& key, const std::string& text) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = key + ".corrupt-" + std::to_string(n);
        int has = webStorageHas(aside.c_str());
        if (has < 0) return {};
        if (has == 0) return set(aside, text) ? aside : std::string();
    }
    return {};
}

}  // namespace

std::optional<std::string> get(const std::string& key) {
    int found = 0;
    char* text = webStorageGet(key.c_str(), &found);
    if (found < 0 && !warnedGet) {
        warnedGet = true;
        ENG_WARN("storage: this browser keeps no local storage for the page; nothing is kept after it closes");
    }
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

bool set(const std::string& key, const std::string& text) {
    if (webStorageSet(key.c_str(), text.c_str(), int(text.size()))) return true;
    if (!warnedSet) {
        warnedSet = true;
        ENG_WARN("storage: the browser refused to keep '%s' (storage off or full); progress lasts until the page closes",
                key.c_str());
    }
    return false;
}

void openPreferences(PreferenceStore& store, const std::string& path, const std::string& key) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::optional<std::string> kept = get(key);
    if (kept) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *kept;
        if (!out) ENG_WARN("storage: cannot restore the preferences to %s", path.c_str());
    }
    store.open(path);
    // The store keeps a copy of a file it cannot read whole as <path>.corrupt-<n> beside it, in
    // memory that the next reload forgets: each goes to the browser's storage under the first
    // free "<key>.corrupt-<n>", never over an earlier one, as the desktop numbers its files.
    for (int n = 1; n < 10000; ++n) {
        const std::string copy = path + ".corrupt-" + std::to_string(n);
        if (!fs::exists(copy, ec)) break;
        std::ifstream in(copy, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string aside = keepAside(key, text);
        if (aside.empty())
            ENG_WARN("storage: the unreadable copy of the preferences could not be kept in the browser");
        else
            ENG_LOG("storage: the unreadable copy of the preferences is kept in the browser as '%s'", aside.c_str());
        fs::remove(copy, ec);
    }
    store.setFlushListener([key](const std::string& text) { set(key, text); });
}

}  // namespace eng::webstorage
