#pragma once
// Preference writes a restart must see: each one is flushed at once.
#include <string>

namespace prefs {

void storeInt(const char* key, int value);
void storeBool(const char* key, bool value);
void storeFloat(const char* key, float value);
void storeString(const char* key, const std::string& value);

}  // namespace prefs
