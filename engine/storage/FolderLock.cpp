/*
 * Claims a folder by taking flock() on a file inside it; the lock lasts as long as the descriptor
 * stays open.
 */
#include "storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

FolderLock::Result FolderLock::claim(const std::string& dir, std::string* error) {
    const std::string path = (dir.empty() ? std::string(".") : dir) + "/vantaro.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close(), which may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldElsewhere;
        if (error) *error = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Unavailable;
    }
    // An earlier claim is let go only once the new lock is held, so a failed call leaves it in
    // place.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return Result::Claimed;
}

}  // namespace eng
