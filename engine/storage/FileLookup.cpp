/*
 * Turns asset names into full paths of regular files and reads their bytes. find() and readAll()
 * go through resolve(), which hands a relative name to search(): the alias first, then the search
 * paths in order, each candidate tested by underRoot(). With packs installed, resolve() also keeps
 * its results, and a change of root, aliases or search paths empties them. setRoot() clears the
 * alias table, so aliases added in code must come after it.
 */
#include "storage/FileLookup.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/Log.h"
#include "storage/AssetPacks.h"
#include "storage/PropertyList.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// A name the game or a data file gives must stay inside the asset root: no absolute path, no
// "..", no NUL byte.
bool isSafeRelative(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name.front() == '/') return false;
    size_t start = 0;
    // Checks one slash-separated part per turn: "a/../b" is refused, "a..b" passes. The last part
    // sets start to size + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined reads as false.
    return fs::is_regular_file(path, ec);
}

}  // namespace

bool FileLookup::isAssetName(const std::string& name) { return isSafeRelative(name); }

FileLookup& FileLookup::instance() {
    static FileLookup lookup;
    return lookup;
}

bool FileLookup::packsReady(std::initializer_list<const char*> names) const {
    if (!packs_) return true;
    bool all = true;
    // No return at the first absent pack, so one call requests all the absent ones.
    for (const char* name : names) {
        if (packs_->ready(name)) continue;
        packs_->request(name);
        all = false;
    }
    return all;
}

void FileLookup::setRoot(const std::string& root) {
    root_ = root;
    aliases_.clear();
    {
        // The lock must end with this block: addAlias() below takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(cacheMutex_);
        resolved_.clear();
    }
    {
        std::lock_guard<std::mutex> lock(reportedMutex_);
        reported_.clear();
    }
    auto path = underRoot("aliases.plist");
    if (!path) return;  // an asset root without aliases is fine
    std::string error;
    PlistValue table = loadPlistFile(*path, &error);
    if (!table.isDict()) {
        ENG_WARN("alias table %s unreadable (%s); names resolve without aliases", path->c_str(),
                error.empty() ? "root is not a dictionary" : error.c_str());
        return;
    }
    for (const auto& [name, target] : table.dict()) addAlias(name, target.asString());
}

void FileLookup::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        resolved_.clear();
    }
    for (auto& p : paths) {
        // search() joins folder and name by plain concatenation, so "images" has to become
        // "images/".
        if (!p.empty() && p.back() != '/') p += '/';
        if (!p.empty() && !isSafeRelative(p)) {
            ENG_WARN("search path '%s' leaves the asset root; ignored", p.c_str());
            continue;
        }
        searchPaths_.push_back(std::move(p));
    }
}

void FileLookup::addAlias(const std::string& name, const std::string& relativePath) {
    if (!isSafeRelative(relativePath)) {
        ENG_WARN("alias '%s' -> '%s' leaves the asset root; ignored", name.c_str(), relativePath.c_str());
        return;
    }
    aliases_[name] = relativePath;
    // The cache may hold an earlier answer for this name, a miss included.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    resolved_.clear();
}

std::optional<std::string> FileLookup::underRoot(const std::string& relative) const {
    if (!isSafeRelative(relative)) return std::nullopt;
    // An absolute right-hand side would replace root_ here; the check above rules that out. With
    // an empty root_ the path is relative to the working directory.
    std::string full = root_.empty() ? relative : (fs::path(root_) / relative).string();
    if (isRegularFile(full)) return full;
    return std::nullopt;
}

std::optional<std::string> FileLookup::resolve(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (name.front() == '/') {
        if (isRegularFile(name)) return name;
        return std::nullopt;
    }
    if (!isSafeRelative(name)) return std::nullopt;
    if (!packs_) return search(name);
    // Read before the search: if a pack arrives while it runs, the stored count is already behind,
    // and the next call clears the cache and looks again.
    const unsigned arrivals = packs_->arrivals();
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (arrivals != resolvedAt_) {
        resolved_.clear();
        resolvedAt_ = arrivals;
    }
    // A miss is kept too, as nullopt, so it costs one search per arrival count.
    auto [at, fresh] = resolved_.try_emplace(name);
    if (fresh) at->second = search(name);
    return at->second;
}

std::optional<std::string> FileLookup::search(const std::string& name) const {
    auto alias = aliases_.find(name);
    if (alias != aliases_.end()) {
        // An alias whose file is absent falls through to the search paths under the original name.
        if (auto p = underRoot(alias->second)) return p;
    }
    for (const auto& dir : searchPaths_) {
        if (auto p = underRoot(dir + name)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> FileLookup::find(const std::string& name, const char* kind) const {
    auto path = resolve(name);
    if (path) return path;
    bool first;
    {
        std::lock_guard<std::mutex> lock(reportedMutex_);
        // The set ignores kind: a name already reported as one kind stays silent when asked for as
        // another.
        first = reported_.insert(name).second;
    }
    if (first) {
        const char* why = !name.empty() && name.front() != '/' && !isSafeRelative(name)
                              ? " (refused: it points outside the asset root)"
                              : "";
        ENG_WARN("missing %s '%s' under asset root '%s'%s", kind ? kind : "file", Log::brief(name).c_str(),
                root_.c_str(), why);
    }
    return std::nullopt;
}

std::optional<std::string> FileLookup::readAll(const std::string& name) const {
    auto path = find(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        ENG_WARN("cannot open '%s'", path->c_str());
        return std::nullopt;
    }
    std::ostringstream data;
    // An empty file yields an empty string, not nullopt: inserting nothing sets failbit on data
    // only.
    data << in.rdbuf();
    if (in.bad()) {
        ENG_WARN("cannot read '%s'", path->c_str());
        return std::nullopt;
    }
    return data.str();
}

void FileLookup::setDataDir(const std::string& dir) {
    // Kept even when the folder cannot be created; that failure only logs.
    dataDir_ = dir;
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) ENG_WARN("cannot create data folder '%s': %s", dir.c_str(), ec.message().c_str());
}

}  // namespace eng
