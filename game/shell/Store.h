#pragma once
// Preference writes a restart must see. Each one is flushed at once, unless a batch is open:
// then all the writes of the batch become durable together when it ends. Every game event that
// writes more than one key opens one where the event begins:
//
//     prefs::Batch batch;                  // a purchase: paid and owned, or neither
//     prefs::storeInt(keys::Coin_Total, Coin_Total);
//     prefs::storeBool(ownedKey, true);
//
// The flush hands the store to the background writer; the game never waits for the disk.
#include <string>

#include "storage/PreferenceStore.h"

namespace prefs {

using Batch = eng::PreferenceStore::Batch;

void storeInt(const std::string& key, int value);
void storeBool(const std::string& key, bool value);
void storeFloat(const std::string& key, float value);
void storeString(const std::string& key, const std::string& value);

}  // namespace prefs
