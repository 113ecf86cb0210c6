/*
 * Defines the globals the screens share and lists them in one table of rows that can print, set,
 * store and reset them. A row's closures refer to its global, so game code uses the plain variable
 * and the row sees its current value. Text coming in goes through the parseValue overloads; values
 * go out through toJson, or through writeKey to the preference store. Lookups scan the table by
 * name, and a reset walks it.
 */
#include "shell/GameState.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "base/TextNumber.h"
#include "shell/PrefKeys.h"
#include "shell/StateTable.h"
#include "storage/PreferenceStore.h"

eng::Size screenSize{0, 0};
eng::Size CurscreenSize{0, 0};
eng::Size ViewResolutionSize{640, 1136};
float GameLayerPositionX = 0;
float GameLayerPositionY = 0;
float BackgroundScale = 1.0f;
float LongdeviceScaleYDiff = 0;

int Coin_Total = 0;
int Total_Score = 0;
int Which_Level = 1;
int Endless_Field = 1;
int New_Stars_Level = 0;
int New_Stars_Before = 0;
bool Level_Change = false;
float Diff_Level = 0;
bool isMusicOn = true;
bool isSoundOn = true;
bool isSpinEnable = false;
int avalableNoOfChanceToViewVideoForSpin = 0;
// Slots 1 to 3 have rows of their own in the table and can be stored; slots 0 and 4 are covered
// only by the row for the whole array, which zeroes all five.
int Shop_Hint_Int[5] = {0, 0, 0, 0, 0};

int64_t nextSpinSeconds = 0;
int64_t nextSpinTime = 0;
bool isSpinTimerStart = false;
// A const at namespace scope is private to its file by default; the extern declaration in
// GameState.h, included above, is what lets other files link to this one and to the const tables
// below.
const int nextSpinSeconds_value = 1;

bool change_Level = false;
bool isPoppupOpen = false;
bool isReviewRunning = false;
bool isShareRunning = false;
bool Update_Speen_Bool = false;
bool Update_Bool = false;
bool IS_Admob_Reward_Check = false;

int AD_SHOW_COUNTER = 25;
std::vector<std::string> bannerAdSequence;
std::vector<std::string> intertialAdSequence;
std::vector<std::string> rewardAdSequence;
const char* const REWARD_AD = "isRecievedVideoAd";

eng::Node* thumbScroll = nullptr;

const int Coin_int[20] = {0, 50, 50, 100, 100, 150, 150, 50, 50, 100, 100, 150, 150, 50, 50, 100, 100, 150, 150, 0};
const int free_Chip[10] = {0, 12, 15, 18, 20, 2, 4, 6, 10, 0};
const int firstTimeAvalableNoOfChanceToViewVideoForSpin = 7;

// ---------------------------------------------------------------------------------------------
// The table. It is built during this file's static initialisation, right after the definitions
// above, so each variable's start value is the one written on its definition line.

namespace {

using nlohmann::json;

// Accepts the text only if the number uses all of it: "12" passes, while "12x", " 12" and an empty
// text fail. "12x" still leaves 12 in out, so a caller has to go by the result and not by out.
template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

bool parseValue(const std::string& t, bool& out) {
    if (t == "true" || t == "1" || t == "yes") { out = true; return true; }
    if (t == "false" || t == "0" || t == "no") { out = false; return true; }
    return false;
}
bool parseValue(const std::string& t, int& out) { return number(t, out); }
bool parseValue(const std::string& t, int64_t& out) { return number(t, out); }
bool parseValue(const std::string& t, float& out) { return number(t, out); }
bool parseValue(const std::string& t, eng::Size& out) {
    // "640x1136" or "[640, 1136]"
    json j = json::parse(t, nullptr, false);
    // Parsing is told not to throw, so "640x1136", which is not JSON, comes back discarded and
    // falls through to the split at the x. Text that is valid JSON of another shape, such as "640"
    // or "[640]", is refused here and does not reach the split.
    if (!j.is_discarded()) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    auto x = t.find('x');
    float w = 0, h = 0;
    if (x == std::string::npos || !number(t.substr(0, x), w) || !number(t.substr(x + 1), h)) return false;
    out = {w, h};
    return true;
}
bool parseValue(const std::string& t, std::vector<std::string>& out) {
    // Comma-separated; empty items are dropped.
    out.clear();
    size_t start = 0;
    // After a trailing comma start equals the size, which substr still allows; the empty item is
    // dropped and the loop ends. An empty text skips the loop and sets an empty list.
    while (start <= t.size() && !t.empty()) {
        size_t comma = t.find(',', start);
        std::string item = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

json toJson(const eng::Size& s) { return json::array({s.width, s.height}); }
template <class T, size_t N>
json toJson(const T (&a)[N]) { return json(std::vector<T>(a, a + N)); }
template <class T>
json toJson(const T& v) { return json(v); }

template <class T> constexpr const char* typeName();
template <> constexpr const char* typeName<bool>() { return "bool"; }
template <> constexpr const char* typeName<int>() { return "int"; }
template <> constexpr const char* typeName<int64_t>() { return "int64_t"; }
template <> constexpr const char* typeName<float>() { return "float"; }
template <> constexpr const char* typeName<eng::Size>() { return "eng::Size"; }
template <> constexpr const char* typeName<std::vector<std::string>>() { return "std::vector<std::string>"; }

eng::PreferenceStore& prefs() { return eng::PreferenceStore::instance(); }

// How each type is written under its key, as the game's own writers write it.
void writeKey(const std::string& key, bool v) { prefs().setBool(key, v); }
void writeKey(const std::string& key, int v) { prefs().setInt(key, v); }
void writeKey(const std::string& key, float v) { prefs().setFloat(key, v); }
void writeKey(const std::string& key, int64_t v) {
    // Seconds and times are kept as text: a float would round them.
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, v);
    prefs().setString(key, text);
}

// Entries are numbered from 1, so a list of two gives a count of 2 and entries 1 and 2. Entries
// left from a longer list are not erased; the count marks where the list ends.
void writeSequence(const char* counterKey, const char* fmt, const std::vector<std::string>& list) {
    prefs().setInt(counterKey, int(list.size()));
    for (size_t i = 0; i < list.size(); ++i) prefs().setString(eng::textnum::numbered(fmt, int(i + 1)), list[i]);
}

/// A variable kept only in memory, or mirrored under `key`.
template <class T>
StateVar var(const char* name, T& ref, const char* key = nullptr) {
    // The start value is copied into the reset closure when the row is built, while the variable
    // itself is captured by reference. So ref must outlive the table, as the globals do, and the
    // row has to be built before anything changes the variable.
    StateVar v{name, typeName<T>(), key ? key : "", toJson(ref), [&ref] { return toJson(ref); },
               [&ref](const std::string& text) {
                   // Parsed apart first, so that refused text leaves the variable as it was.
                   T parsed{};
                   if (!parseValue(text, parsed)) return false;
                   ref = parsed;
                   return true;
               },
               nullptr, [&ref, start = ref] { ref = start; }};
    // Size and string lists have no writeKey overload; the requires test drops the next line for
    // them, where a plain if would fail to compile.
    if constexpr (requires { writeKey(std::string(), ref); })
        if (key) v.store = [&ref, k = std::string(key)] { writeKey(k, ref); };
    return v;
}

/// An ad-network order: the counter key holds its length, the family its entries.
StateVar sequence(const char* name, std::vector<std::string>& ref, const char* counterKey, const char* fmt) {
    // Built without a key, since one key cannot hold the list; the counter key and the writer are
    // filled in by hand.
    StateVar v = var(name, ref);
    v.storeKey = counterKey;
    v.store = [&ref, counterKey, fmt] { writeSequence(counterKey, fmt, ref); };
    return v;
}

/// One plane of the three chosen for play, stored as Plane_N.
StateVar chosenPlane(int n) {
    StateVar v = var("", Shop_Hint_Int[n]);
    v.name = "Shop_Hint_Int[" + std::to_string(n) + "]";
    v.storeKey = eng::textnum::numbered(keys::Plane_fmt, n);
    v.store = [n, key = v.storeKey] { writeKey(key, Shop_Hint_Int[n]); };
    v.reset = nullptr;  // with the whole array
    return v;
}

template <class T>
StateVar constant(const char* name, const T& ref, const char* type) {
    // The null members make the row read-only: no setting, storing or resetting. Code that walks
    // the rows has to test such a member before calling it, as resetGameState does.
    return {name, type, "", toJson(ref), [&ref] { return toJson(ref); }, nullptr, nullptr, nullptr};
}

// Static initialisers in other files may run before this one, so they must not read the table.
const std::vector<StateVar> table = {
    var("screenSize", screenSize),
    var("CurscreenSize", CurscreenSize),
    var("ViewResolutionSize", ViewResolutionSize),
    var("GameLayerPositionX", GameLayerPositionX),
    var("GameLayerPositionY", GameLayerPositionY),
    var("BackgroundScale", BackgroundScale),
    var("LongdeviceScaleYDiff", LongdeviceScaleYDiff),

    var("Coin_Total", Coin_Total, keys::Coin_Total),
    var("Total_Score", Total_Score, keys::Total_Score),
    // The progress is stored apart, as Level_Number: this is the level being played.
    var("Which_Level", Which_Level),
    // Kept only while a run lasts: the best of each airfield is stored as Endless_Best_<n>.
    var("Endless_Field", Endless_Field),
    var("New_Stars_Level", New_Stars_Level),
    var("New_Stars_Before", New_Stars_Before),
    var("Level_Change", Level_Change, keys::Level_Change),
    var("Diff_Level", Diff_Level, keys::Diff_Level),
    var("isMusicOn", isMusicOn, keys::isMusicOn),
    var("isSoundOn", isSoundOn, keys::isSoundOn),
    var("isSpinEnable", isSpinEnable, keys::isSpinEnable),
    var("avalableNoOfChanceToViewVideoForSpin", avalableNoOfChanceToViewVideoForSpin,
        keys::avalableNoOfChanceToViewVideoForSpin),
    {"Shop_Hint_Int", "int[5]", keys::Plane_fmt, toJson(Shop_Hint_Int), [] { return toJson(Shop_Hint_Int); },
     nullptr, nullptr, [] { for (int& p : Shop_Hint_Int) p = 0; }},
    chosenPlane(1),
    chosenPlane(2),
    chosenPlane(3),

    var("nextSpinSeconds", nextSpinSeconds, keys::nextSpinSeconds),
    var("nextSpinTime", nextSpinTime, keys::nextSpinTime),
    var("isSpinTimerStart", isSpinTimerStart),
    constant("nextSpinSeconds_value", nextSpinSeconds_value, "const int"),

    var("change_Level", change_Level),
    var("isPoppupOpen", isPoppupOpen),
    var("isReviewRunning", isReviewRunning),
    var("isShareRunning", isShareRunning),
    var("Update_Speen_Bool", Update_Speen_Bool),
    var("Update_Bool", Update_Bool),
    var("IS_Admob_Reward_Check", IS_Admob_Reward_Check),

    var("AD_SHOW_COUNTER", AD_SHOW_COUNTER, keys::AD_SHOW_COUNTER),
    sequence("bannerAdSequence", bannerAdSequence, keys::bannerAdSequence_counter, keys::bannerAdSequence_fmt),
    sequence("intertialAdSequence", intertialAdSequence, keys::intertialAdSequence_counter,
             keys::intertialAdSequence_fmt),
    sequence("rewardAdSequence", rewardAdSequence, keys::rewardAdSequence_counter, keys::rewardAdSequence_fmt),
    {"REWARD_AD", "const char* const", "", json(REWARD_AD), [] { return json(REWARD_AD); }, nullptr, nullptr,
     nullptr},

    // A node of the second map's tree: not a value to print or set, but a new process has none.
    {"thumbScroll", "eng::Node*", "", nullptr, nullptr, nullptr, nullptr, [] { thumbScroll = nullptr; }},

    constant("Coin_int", Coin_int, "const int[20]"),
    constant("free_Chip", free_Chip, "const int[10]"),
    constant("firstTimeAvalableNoOfChanceToViewVideoForSpin", firstTimeAvalableNoOfChanceToViewVideoForSpin,
             "const int"),
};

}  // namespace

const std::vector<StateVar>& gameStateTable() { return table; }

// Names match exactly, case included, and a plane slot is found under its full name, as
// "Shop_Hint_Int[2]". The pointer stays good while the program runs, since the table is const.
const StateVar* findStateVar(std::string_view name) {
    for (const StateVar& v : table)
        if (v.name == name) return &v;
    return nullptr;
}

// Changes memory only: the preference store is not written, so stored values stay. Rows without a
// reset are passed over, among them the constants and the single plane slots.
void resetGameState() {
    for (const StateVar& v : table)
        if (v.reset) v.reset();
}
