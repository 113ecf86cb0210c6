#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

/// Puts whole files on disk by atomic replace (write "<path>.tmp", fsync, rename over the file,
/// fsync the folder): a crash leaves the old file or the new one, never a mix.
///
/// Without a thread, submit() writes at once in the caller's thread. With one (startThread()),
/// submit() only queues the text and returns: the thread writes the texts in the order given, and
/// a text still waiting when a newer one arrives is replaced by it (the newer holds everything the
/// older did). A failure is logged once per distinct reason, so an obstacle that stays does not
/// fill the log.
class StoreWriter {
public:
    StoreWriter() = default;
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void startThread();
    /// Writes what is queued (waiting at most timeoutMs) and ends the thread; writing is in the
    /// caller's thread again afterwards.
    void stopThread(int timeoutMs);
    bool threaded() const { return thread_.joinable(); }

    /// Hands over the file's new text. Returns whether it was written (without a thread) or
    /// queued (with one).
    bool submit(const std::string& path, std::string text);
    /// Waits until every text handed over so far is written or has failed. False when time ran
    /// out first.
    bool waitIdle(int timeoutMs);
    /// The last write failed (the next submit should carry the same changes again).
    bool lastFailed() const;
    /// Texts done with so far, written or failed (coalesced ones count with the one that replaced
    /// them); texts handed over so far.
    uint64_t written() const;
    uint64_t submitted() const;
    /// Texts on disk: those up to the last one written successfully (each holds every earlier
    /// change). A failed write does not count, until a later one succeeds.
    uint64_t durable() const;

    /// Runs after each successful write with the text written, in the thread that wrote it.
    void setListener(std::function<void(const std::string&)> listener);

    /// One atomic replace in the caller's thread; on failure false and the reason in *error.
    static bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error);
    /// The pieces of it: all of data to fd (through EINTR and short writes); the folder's entries
    /// to disk (true where the filesystem cannot sync folders).
    static bool writeAll(int fd, const std::string& data);
    static bool syncFolder(const std::string& dir);

private:
    struct Job {
        std::string path, text;
        uint64_t generation = 0;
    };
    void run();
    bool write(const std::string& path, const std::string& text);
    void report(bool ok, const std::string& path, const std::string& error);

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::optional<Job> pending_;
    bool stop_ = false, failed_ = false;
    uint64_t submitted_ = 0, written_ = 0, durable_ = 0;
    std::string lastError_;  // touched only by the writing thread
    std::function<void(const std::string&)> listener_;
    std::thread thread_;
};

}  // namespace eng
