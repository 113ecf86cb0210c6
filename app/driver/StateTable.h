#pragma once
#include <string>

#include <nlohmann/json.hpp>

/// `state`: every plain-valued process-wide variable under its own name.
nlohmann::json stateJson();

enum class SetResult { Ok, UnknownName, ReadOnly, BadValue };

/// `set NAME VALUE`. Variables the game mirrors in the preference store get their key written
/// and flushed too. NAME may index an array (`Shop_Hint_Int[2]`); lists take comma-separated
/// text.
SetResult setState(const std::string& name, const std::string& value);
