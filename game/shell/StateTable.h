#pragma once
// The one table of the game's process-wide state (GameState.cpp): every variable of GameState.h
// with its type, its start value and the store key its writers write with it. A new process
// starts from these values; resetGameState() puts them back, and the driver's `state` and `set`,
// the tests and the soak all go through this table.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct StateVar {
    std::string name;      ///< as the game names it; `Shop_Hint_Int[2]` for one entry of an array
    const char* type;      ///< the C++ type, for people reading `state`
    std::string storeKey;  ///< the key it is mirrored under; empty when kept only in memory
    nlohmann::json start;  ///< the value at launch (null for a pointer)
    /// Its value now; null for a variable that is not a plain value (a node pointer).
    std::function<nlohmann::json()> get;
    /// Parses and assigns; false for text that is not a value of its type. Null: a constant.
    std::function<bool(const std::string& text)> set;
    /// Writes it under storeKey; null when unstored.
    std::function<void()> store;
    /// Back to the start value; null for constants (and array entries, reset with their array).
    std::function<void()> reset;
};

const std::vector<StateVar>& gameStateTable();
const StateVar* findStateVar(std::string_view name);

/// Every variable back at its start value, as a new process has them. The store is not touched.
void resetGameState();
