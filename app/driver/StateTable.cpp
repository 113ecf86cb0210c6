#include "driver/StateTable.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <vector>

#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "storage/PreferenceStore.h"

using nlohmann::json;

namespace {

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
    try {
        json j = json::parse(t);
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            out = {j[0].get<float>(), j[1].get<float>()};
            return true;
        }
        return false;
    } catch (const json::exception&) {
    }
    auto x = t.find('x');
    float w = 0, h = 0;
    if (x == std::string::npos || !number(t.substr(0, x), w) || !number(t.substr(x + 1), h)) return false;
    out = {w, h};
    return true;
}
bool parseValue(const std::string& t, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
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
template <class T>
json toJson(const T& v) { return json(v); }

auto& store() { return eng::PreferenceStore::instance(); }

// How a variable is mirrored in the store (the key is written together with the variable).
using Mirror = std::function<void()>;

void writeMs(const char* key, int64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, v);
    store().setString(key, text);
}

void writeSequence(const char* counterKey, const char* fmt, const std::vector<std::string>& list) {
    store().setInt(counterKey, int(list.size()));
    char key[64];
    for (size_t i = 0; i < list.size(); ++i) {
        std::snprintf(key, sizeof key, fmt, int(i + 1));
        store().setString(key, list[i]);
    }
}

struct Var {
    std::string name;
    std::function<json()> get;
    std::function<SetResult(const std::string&)> set;  // null: read-only
};

template <class T>
Var var(std::string name, T& ref, Mirror mirror = nullptr) {
    return {std::move(name), [&ref] { return toJson(ref); }, [&ref, mirror](const std::string& text) {
                T v{};
                if (!parseValue(text, v)) return SetResult::BadValue;
                ref = v;
                if (mirror) {
                    mirror();
                    store().flush();
                }
                return SetResult::Ok;
            }};
}

template <class T>
Var constant(std::string name, const T& ref) {
    return {std::move(name), [&ref] { return toJson(ref); }, nullptr};
}

// Every plain-valued global of GameState.h, one line each. A new global gets a line here;
// `mirror` says which store key its writers write with it.
const std::vector<Var>& table() {
    static const std::vector<Var> vars = {
        var("screenSize", screenSize),
        var("CurscreenSize", CurscreenSize),
        var("ViewResolutionSize", ViewResolutionSize),
        var("GameLayerPositionX", GameLayerPositionX),
        var("GameLayerPositionY", GameLayerPositionY),
        var("BackgroundScale", BackgroundScale),
        var("LongdeviceScaleYDiff", LongdeviceScaleYDiff),

        var("Coin_Total", Coin_Total, [] { store().setInt(keys::Coin_Total, Coin_Total); }),
        var("Total_Score", Total_Score, [] { store().setInt(keys::Total_Score, Total_Score); }),
        var("Which_Level", Which_Level),
        var("Level_Change", Level_Change, [] { store().setBool(keys::Level_Change, Level_Change); }),
        var("Diff_Level", Diff_Level, [] { store().setFloat(keys::Diff_Level, Diff_Level); }),
        var("isMusicOn", isMusicOn, [] { store().setBool(keys::isMusicOn, isMusicOn); }),
        var("isSoundOn", isSoundOn, [] { store().setBool(keys::isSoundOn, isSoundOn); }),
        var("isSpinEnable", isSpinEnable, [] { store().setBool(keys::isSpinEnable, isSpinEnable); }),
        var("avalableNoOfChanceToViewVideoForSpin", avalableNoOfChanceToViewVideoForSpin,
            [] { store().setInt(keys::avalableNoOfChanceToViewVideoForSpin, avalableNoOfChanceToViewVideoForSpin); }),
        var("Shop_Hint_Int[1]", Shop_Hint_Int[1], [] { store().setInt("Plane_1", Shop_Hint_Int[1]); }),
        var("Shop_Hint_Int[2]", Shop_Hint_Int[2], [] { store().setInt("Plane_2", Shop_Hint_Int[2]); }),
        var("Shop_Hint_Int[3]", Shop_Hint_Int[3], [] { store().setInt("Plane_3", Shop_Hint_Int[3]); }),

        var("nextSpinSeconds", nextSpinSeconds, [] { writeMs(keys::nextSpinSeconds, nextSpinSeconds); }),
        var("nextSpinTime", nextSpinTime, [] { writeMs(keys::nextSpinTime, nextSpinTime); }),
        var("isSpinTimerStart", isSpinTimerStart),
        constant("nextSpinSeconds_value", nextSpinSeconds_value),

        var("change_Level", change_Level),
        var("isPoppupOpen", isPoppupOpen),
        var("isReviewRunning", isReviewRunning),
        var("isShareRunning", isShareRunning),
        var("Update_Speen_Bool", Update_Speen_Bool),
        var("Update_Bool", Update_Bool),
        var("IS_Admob_Reward_Check", IS_Admob_Reward_Check),

        var("AD_SHOW_COUNTER", AD_SHOW_COUNTER, [] { store().setInt(keys::AD_SHOW_COUNTER, AD_SHOW_COUNTER); }),
        var("bannerAdSequence", bannerAdSequence,
            [] { writeSequence(keys::bannerAdSequence_counter, keys::bannerAdSequence_fmt, bannerAdSequence); }),
        var("intertialAdSequence", intertialAdSequence,
            [] { writeSequence(keys::intertialAdSequence_counter, keys::intertialAdSequence_fmt, intertialAdSequence); }),
        var("rewardAdSequence", rewardAdSequence,
            [] { writeSequence(keys::rewardAdSequence_counter, keys::rewardAdSequence_fmt, rewardAdSequence); }),
        {"REWARD_AD", [] { return json(REWARD_AD); }, nullptr},
        constant("firstTimeAvalableNoOfChanceToViewVideoForSpin", firstTimeAvalableNoOfChanceToViewVideoForSpin),
    };
    return vars;
}

}  // namespace

json stateJson() {
    json out = json::object();
    for (const Var& v : table())
        if (v.name.find('[') == std::string::npos) out[v.name] = v.get();
    // The array as the game declares it; `set` takes its entries one by one.
    out["Shop_Hint_Int"] = json(std::vector<int>(Shop_Hint_Int, Shop_Hint_Int + 5));
    return out;
}

SetResult setState(const std::string& name, const std::string& value) {
    for (const Var& v : table()) {
        if (v.name != name) continue;
        if (!v.set) return SetResult::ReadOnly;
        return v.set(value);
    }
    return SetResult::UnknownName;
}
