#pragma once
// Preference writes a restart must see: each one is flushed at once.
#include <string>

namespace prefs {

void storeInt(const std::string& key, int value);
void storeBool(const std::string& key, bool value);
void storeFloat(const std::string& key, float value);
void storeString(const std::string& key, const std::string& value);

}  // namespace prefs
