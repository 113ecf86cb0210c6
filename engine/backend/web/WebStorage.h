#pragma once
#include <optional>
#include <string>

namespace eng {

class PreferenceStore;

/// The browser's local storage for this page (its origin): text under keys, kept across reloads.
namespace webstorage {

/// The text under the key; nullopt when absent or when the browser keeps no storage here.
std::optional<std::string> get(const std::string& key);
/// False (logged once) when the browser refuses: storage off, private mode, quota.
bool set(const std::string& key, const std::string& text);

/// Opens the preference store on `path` in the module's memory file system, which a reload
/// forgets, and keeps the file in local storage under `key`: the stored copy is written to `path`
/// before the store reads it, and every commit saves the new text (one write a commit: the
/// writes of a batch reach local storage together). The browser's writes are cheap, so the store
/// keeps them in the game's thread. A copy the store cannot read whole is kept under the first free
/// "<key>.corrupt-<n>" (n = 1, 2, ...), as the desktop numbers its files.
void openPreferences(PreferenceStore& store, const std::string& path, const std::string& key);

}  // namespace webstorage

}  // namespace eng
