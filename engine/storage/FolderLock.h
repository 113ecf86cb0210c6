#pragma once
#include <string>

namespace eng {

/// Claims a data folder for this process: two instances on one folder would each overwrite the
/// other's store with their own. The claim is an advisory lock on "<dir>/vantaro.lock", held until
/// the process ends (also when it is killed: the system drops it then).
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    enum class Result { Claimed, HeldElsewhere, Unavailable };
    /// Unavailable: the lock file cannot be made (read-only folder, no locks on this
    /// filesystem); the caller may go on unprotected, with *error saying why.
    Result claim(const std::string& dir, std::string* error = nullptr);

private:
    int fd_ = -1;
};

}  // namespace eng
