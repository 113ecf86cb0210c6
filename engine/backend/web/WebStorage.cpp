/*
 * Keeps text in the browser's local storage and uses it to carry the preference file across
 * reloads. get and set wrap JavaScript helpers that turn exceptions into return codes, and each
 * warns once at most. openPreferences restores the file, lets the store read it, and then has each
 * flush copied back through set.
 */
#include "WebStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
    // Must come before store.open, which reads whatever is at the path by then. With no stored
    // copy the file is left as it is.
    std::optional<std::string> kept = get(key);
    if (kept) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *kept;
        if (!out) ENG_WARN("storage: cannot restore the preferences to %s", path.c_str());
    }
    store.open(path);
    // The store moves a file it cannot read aside; the stored copy goes aside with it.
    if (kept && !fs::exists(file, ec)) set(key + ".corrupt", *kept);
    // The key is captured by value because the listener outlives this call. A failed save is not
    // reported to the store; set logs the first one.
    store.setFlushListener([key](const std::string& text) { set(key, text); });
}

}  // namespace eng::webstorage
