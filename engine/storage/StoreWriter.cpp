/*
 * Saves whole texts by swapping in a finished file with one rename, either in the caller's thread
 * or on a background one. submit() is the way in: without a thread it goes straight to write(),
 * with one it leaves the text in the single slot pending_, which run() empties. Both routes share
 * write(), report() and the counters guarded by mutex_, and waitIdle() judges progress by
 * comparing those counters.
 */
#include "storage/StoreWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "base/Log.h"

namespace fs = std::filesystem;

namespace eng {

bool StoreWriter::writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    // The system may take only part of the data: if 4 of 10 bytes go through, p moves on by 4 and
    // 6 are left. Empty data succeeds without a system call.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool StoreWriter::syncFolder(const std::string& dir) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some filesystems cannot sync folders
    ::close(fd);
    return ok;
}

StoreWriter::~StoreWriter() { stopThread(5000); }

bool StoreWriter::writeFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = what + ": " + std::strerror(err);
        return false;
    };
    const std::string dir = fs::path(path).parent_path().string();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
    }
    // The temporary sits beside the target so that the rename stays within one filesystem, where
    // it is atomic.
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("cannot write " + tmp, errno);
    bool ok = writeAll(fd, text);
    // Saved at once, since close() and unlink() may change errno. Later steps record an error only
    // while ok still holds, so the first failure is the one reported.
    int err = errno;
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail("saving " + path + " failed", err);
    }
    // The rename is only durable once the folder entry is on disk.
    if (!syncFolder(dir)) return fail("cannot sync the folder of " + path, errno);
    return true;
}

void StoreWriter::report(bool ok, const std::string& path, const std::string& error) {
    if (ok) {
        if (!lastError_.empty()) ENG_LOG("preferences: %s is saved again", path.c_str());
        lastError_.clear();
        return;
    }
    // The same obstacle on every write is one line, not one per write.
    if (error != lastError_) ENG_WARN("preferences: %s (later writes that fail the same way are not logged)", error.c_str());
    lastError_ = error;
}

bool StoreWriter::write(const std::string& path, const std::string& text) {
    std::string error;
    bool ok = writeFileAtomically(path, text, &error);
    report(ok, path, error);
    if (ok && listener_) listener_(text);
    return ok;
}

void StoreWriter::startThread() {
    if (thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared so that a thread started after stopThread() does not quit as soon as its slot is
        // empty.
        stop_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

void StoreWriter::stopThread(int timeoutMs) {
    if (!thread_.joinable()) return;
    bool idle = waitIdle(timeoutMs);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (idle) {
        thread_.join();
    } else {
        // A disk that does not answer must not hold the process: it ends without that write.
        ENG_LOG("preferences: the disk did not finish writing within %d ms; the last changes may be lost", timeoutMs);
        thread_.detach();
    }
}

void StoreWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_.has_value() || stop_; });
        if (!pending_) return;  // stopping with nothing left to write
        // Taking the job out and unlocking lets submit() fill the slot during the slow write. If 2
        // and 3 arrive while 1 is being written, 3 replaces 2 and written_ goes from 1 straight to
        // 3.
        Job job = std::move(*pending_);
        pending_.reset();
        lock.unlock();
        bool ok = write(job.path, job.text);
        lock.lock();
        failed_ = !ok;
        written_ = job.generation;
        // If 1 succeeds, 2 fails and 3 succeeds, durable_ reads 1, 1, 3 while written_ reads 1, 2,
        // 3.
        if (ok) durable_ = job.generation;
        done_.notify_all();
    }
}

bool StoreWriter::submit(const std::string& path, std::string text) {
    if (!thread_.joinable()) {
        bool ok = write(path, text);
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = !ok;
        written_ = ++submitted_;
        if (ok) durable_ = written_;
        return ok;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = Job{path, std::move(text), ++submitted_};
    }
    wake_.notify_one();
    return true;
}

bool StoreWriter::waitIdle(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Fixed on entry, so later submits do not prolong the wait. The test is >= because a replaced
    // text's number is skipped: a target of 2 is met when written_ jumps to 3.
    const uint64_t target = submitted_;
    return done_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return written_ >= target; });
}

bool StoreWriter::lastFailed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

uint64_t StoreWriter::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

uint64_t StoreWriter::durable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return durable_;
}

uint64_t StoreWriter::submitted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return submitted_;
}

void StoreWriter::setListener(std::function<void(const std::string&)> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

}  // namespace eng
