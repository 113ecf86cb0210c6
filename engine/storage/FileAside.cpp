/*
 * Moves a file to a numbered name by hard-linking it there and then removing the old name, because
 * link() fails on a taken name where rename() would replace it.
 */
#include "storage/FileAside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "storage/StoreWriter.h"

namespace eng {

std::string setFileAside(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            StoreWriter::syncFolder(dir);
            return target;
        }
        // With .corrupt-1 and .corrupt-2 taken, the third pass uses .corrupt-3.
        if (errno == EEXIST) continue;
        // No hard links on this filesystem: rename into a name checked to be free.
        struct stat st;
        // lstat() does not follow links, so even a dangling symlink counts as taken.
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            StoreWriter::syncFolder(dir);
            return target;
        }
        return "";
    }
    return "";
}

}  // namespace eng
