#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

/// Finds bare asset names under the asset root through an alias table and search paths.
class FileLookup {
public:
    static FileLookup& instance();

    /// Sets the asset root and loads "aliases.plist" from it (a dict: name -> relative path).
    void setRoot(const std::string& root);
    const std::string& root() const { return root_; }
    void setSearchPaths(std::vector<std::string> paths);
    void addAlias(const std::string& name, const std::string& relativePath);

    /// Full path of an existing file, or nullopt. Absolute paths are checked as they are.
    std::optional<std::string> resolve(const std::string& name) const;
    bool exists(const std::string& name) const { return resolve(name).has_value(); }
    /// Whole file contents, or nullopt (logs once per missing name).
    std::optional<std::string> readAll(const std::string& name) const;

    /// Folder for the preference store, captures and local data (created on demand).
    void setDataDir(const std::string& dir);
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string root_;
    std::string dataDir_;
    std::vector<std::string> searchPaths_{"", "images/", "sounds/", "fonts/", "particles/", "data/"};
    std::map<std::string, std::string> aliases_;
};

}  // namespace eng
