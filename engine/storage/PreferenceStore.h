#pragma once
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "storage/StoreWriter.h"

namespace eng {

/// Typed persistent key-value store. Writes stay in memory until flush(), which replaces the file
/// atomically (write to a temporary, fsync, rename), so a crash at any moment leaves either the old
/// or the new file, never a half-written one. A corrupt file is moved aside and logged.
///
/// The writes of one event go in a Batch: every flush inside it waits for the batch's end, which
/// makes them all durable together in one file replace. With the background writer on, a flush
/// hands a snapshot of the store to a thread of its own and returns at once; waitDurable() waits
/// for the disk.
///
/// Reading a key as another type than it was stored with converts the stored value: bool, int
/// and float convert among each other (true = 1, non-zero = true, floats truncate toward zero and
/// clamp to the int range); text is parsed ("12" = 12, "2.5" = 2.5, "true"/"yes" = true, a
/// leading number is read as far as it goes), and text that holds no number gives the caller's
/// default; numbers and bools read as text give their decimal form or "true"/"false".
class PreferenceStore {
public:
    using Value = std::variant<bool, int, float, std::string>;

    static PreferenceStore& instance();

    /// The writes made while it lives become durable together when the outermost batch ends:
    ///   { PreferenceStore::Batch batch; store.setInt(...); store.setBool(...); store.flush(); }
    /// Nested batches join the outermost one.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store = PreferenceStore::instance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferenceStore& store_;
    };

    PreferenceStore() = default;
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Loads from a file path; an absent file is an empty store. A file that does not parse is
    /// moved to "<path>.corrupt-<n>" and the store starts empty. One that cannot be read at all
    /// (no permission, an I/O error, not a regular file) is left where it is and the store runs in
    /// memory only: nothing is written over it.
    void open(const std::string& path);
    const std::string& path() const { return path_; }
    /// The file could not be read and is left alone: changes stay in memory.
    bool memoryOnly() const { return memoryOnly_; }
    /// Changes are not reaching the disk now: the last write failed (a full or read-only disk),
    /// or the store runs in memory only. Safe to ask from the game's thread at any time.
    bool cannotSave() const { return memoryOnly_ || writer_.lastFailed(); }

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, Value>& all() const { return values_; }
    /// "bool", "int", "float" or "string".
    static const char* typeName(const Value& v);

    /// Writes durably; returns false (and logs) on failure. Nothing changed since the last
    /// flush writes nothing. Inside a batch it only marks the batch for its commit. With the
    /// background writer it returns once the snapshot is handed over (true), and a failure shows
    /// in waitDurable() and makes the next flush write again.
    bool flush();
    bool inBatch() const { return batchDepth_ > 0; }

    /// Writes from now on go through a thread of their own, so the caller never waits on the disk.
    void startBackgroundWriter() { writer_.startThread(); }
    /// Waits (at most timeoutMs) until every flush so far is on disk; false on a timeout or a
    /// failed write. Going to the background, quitting and the headless driver's frames call it.
    bool waitDurable(int timeoutMs);
    /// Flushes handed to the disk so far, and of those the ones done with (written or failed).
    uint64_t commitsSubmitted() const { return writer_.submitted(); }
    uint64_t commitsWritten() const { return writer_.written(); }
    /// Commits on disk (a failed write is not, until a later commit is written).
    uint64_t commitsDurable() const { return writer_.durable(); }

    /// Runs after every write of the file, with the text written (the browser build keeps a copy
    /// in the page's storage); with the background writer, on its thread. None by default.
    void setFlushListener(std::function<void(const std::string& text)> listener) { writer_.setListener(std::move(listener)); }

    /// Parses the store's file format; false on malformed input (out untouched). Entries that are
    /// individually broken are left out and described in *problems; the rest still loads.
    static bool parse(const std::string& text, std::map<std::string, Value>& out,
                      std::vector<std::string>* problems = nullptr);
    static std::string serialize(const std::map<std::string, Value>& values);

private:
    void set(const std::string& key, Value v);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool warnedNoPath_ = false;
    bool memoryOnly_ = false;
    int batchDepth_ = 0;
    StoreWriter writer_;
};

}  // namespace eng
