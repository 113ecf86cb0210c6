#pragma once
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

class AssetPacks;

/// Finds bare asset names under the asset root through an alias table and search paths.
/// A relative name only ever resolves inside the root: names or aliases with ".." parts are
/// refused. Absolute paths are taken as the caller gave them.
class FileLookup {
public:
    static FileLookup& instance();

    /// Sets the asset root and loads "aliases.plist" from it (a dict: name -> relative path).
    void setRoot(const std::string& root);
    const std::string& root() const { return root_; }
    /// Folders under the root tried in order ("" is the root itself).
    void setSearchPaths(std::vector<std::string> paths);
    void addAlias(const std::string& name, const std::string& relativePath);

    /// Full path of an existing file, or nullopt. Quiet: callers that can do without the file log
    /// in their own words, or use find().
    std::optional<std::string> resolve(const std::string& name) const;
    bool exists(const std::string& name) const { return resolve(name).has_value(); }
    /// As resolve(), but a missing name logs one line ("missing <kind> '<name>' ...") the first
    /// time it is asked for.
    std::optional<std::string> find(const std::string& name, const char* kind = "file") const;
    /// Whole file contents, or nullopt (logs once per missing name).
    std::optional<std::string> readAll(const std::string& name) const;

    /// A name a data file may give: relative, inside the asset root (no "..", no absolute path,
    /// no NUL byte). Names read from level and particle files are checked with it.
    static bool isAssetName(const std::string& name);

    /// Installed by a backend whose asset root arrives in packs (not owned); null: all there.
    void setPacks(AssetPacks* packs) { packs_ = packs; }
    AssetPacks* packs() const { return packs_; }
    /// Whether every named pack is there; asks for those that are not.
    bool packsReady(std::initializer_list<const char*> names) const;

    /// Folder for the preference store, captures and local data (created here if absent).
    void setDataDir(const std::string& dir);
    const std::string& dataDir() const { return dataDir_; }

private:
    std::optional<std::string> underRoot(const std::string& relative) const;
    std::optional<std::string> search(const std::string& name) const;

    std::string root_;
    std::string dataDir_;
    AssetPacks* packs_ = nullptr;
    std::vector<std::string> searchPaths_{"", "images/", "sounds/", "fonts/", "particles/", "data/"};
    std::map<std::string, std::string> aliases_;
    // Where the asset root arrives in packs (the browser's file system in memory, written by the
    // packs only), what each name resolved to, until the next pack arrives: the look-ups of a
    // launch went through the emulated file system's path walks every time.
    mutable std::mutex cacheMutex_;
    mutable std::map<std::string, std::optional<std::string>> resolved_;
    mutable unsigned resolvedAt_ = 0;
    mutable std::mutex reportedMutex_;
    mutable std::set<std::string> reported_;
};

}  // namespace eng
