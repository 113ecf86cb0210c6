/*
 * Keeps the three ad network orders and the interstitial gap in step between shared state, the
 * preference store and the configuration server. load() fills the shared state from the store, and
 * stores built-in values where it finds no usable count. getAdValues() posts the request, and the
 * answer, or an empty one when there is no usable address, ends in handleResponse(). A refused
 * answer leaves state and store alone, while an accepted one updates both inside one batch.
 */
#include "platform/AdConfig.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/TextNumber.h"
#include "platform/PlatformSettings.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "storage/PreferenceStore.h"

namespace {
const char* kPath = "/advertisement/ads/list";
const char* kBody = "platform=android&package_name=com.lumetra.vantaro";
// Far more than any real order; a longer stored or served list is cut here rather than trusted.
constexpr int kMaxOrderLength = 32;
constexpr size_t kMaxAnswerBytes = 64 * 1024;

// Tells an address set to empty from one never set: after setServerUrl("") the empty text wins and
// no server is asked, while without a call PlatformSettings supplies the address.
bool gServerSet = false;
std::string gServerUrl;
long gTimeoutMs = 10000;

// The list is a reference to the shared state, so even a const or temporary Order changes the real
// order when its list is assigned.
struct Order {
    std::vector<std::string>& list;
    const char* counterKey;
    const char* nameFormat;
    const char* label;
    std::vector<std::string> builtIn;
};

Order banner() { return {bannerAdSequence, keys::bannerAdSequence_counter, keys::bannerAdSequence_fmt, "banner", {"APPLOVIN"}}; }
Order interstitial() {
    return {intertialAdSequence, keys::intertialAdSequence_counter, keys::intertialAdSequence_fmt, "interstitial",
            {"UNITY", "APPLOVIN"}};
}
Order rewarded() {
    return {rewardAdSequence, keys::rewardAdSequence_counter, keys::rewardAdSequence_fmt, "rewarded",
            {"UNITY", "APPLOVIN"}};
}

// Keys count from 1: {"UNITY", "APPLOVIN"} goes under numbers 1 and 2. The counter is left to the
// caller. Names left over from a longer earlier order are not removed, but loadOrder() stops at
// the counter.
void storeNames(const Order& o) {
    for (size_t i = 0; i < o.list.size(); ++i) prefs::storeString(eng::textnum::numbered(o.nameFormat, int(i) + 1), o.list[i]);
}

void loadOrder(const Order& o) {
    auto& store = eng::PreferenceStore::instance();
    int counter = store.getInt(o.counterKey);
    o.list.clear();
    // A counter below 1 stands for no stored order. An empty served list is stored as 0 too, so
    // the next load brings the built-in order back.
    if (counter < 1) {
        o.list = o.builtIn;
        prefs::storeInt(o.counterKey, int(o.list.size()));
        storeNames(o);
        return;
    }
    if (counter > kMaxOrderLength) {
        ENG_LOG("stored %s ad order claims %d entries; reading the first %d", o.label, counter, kMaxOrderLength);
        counter = kMaxOrderLength;
    }
    for (int i = 1; i <= counter; ++i) o.list.push_back(store.getString(eng::textnum::numbered(o.nameFormat, i)));
}

void logOrder(const std::vector<std::string>& list, const char* format) {
    for (size_t i = 0; i < list.size(); ++i) eng::Log::print(format, int(i), eng::Log::brief(list[i]).c_str());
}

void logFailed() {
    ENG_LOG("Failed");
    logOrder(bannerAdSequence, "Banner Ad Sequence %d : %s");
    logOrder(intertialAdSequence, "Intertial Ad Sequence %d : %s");
    ENG_LOG("AdCounter : %d", AD_SHOW_COUNTER);
}

void logSucceeded() {
    ENG_LOG("Succeeded");
    logOrder(bannerAdSequence, "Banner Ad Sequence %d : %s");
    logOrder(intertialAdSequence, "Intertial Ad Sequence %d : %s");
    logOrder(rewardAdSequence, "Reward Ad Sequence %d : %s");
    ENG_LOG("AdCounter : %d", AD_SHOW_COUNTER);
}

std::string textOr(const nlohmann::json& obj, const char* field, const char* fallback) {
    auto it = obj.find(field);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

// Names of an order as served; false when the field is absent or not a list (the order is kept).
bool servedNames(const nlohmann::json& ads, const char* field, std::vector<std::string>& out) {
    auto it = ads.find(field);
    if (it == ads.end()) return false;
    if (!it->is_array()) {
        ENG_LOG("ad configuration field %s is not a list; the order is kept", field);
        return false;
    }
    for (const auto& entry : *it) {
        if (int(out.size()) == kMaxOrderLength) {
            ENG_LOG("ad configuration field %s has more than %d entries; the rest is ignored", field, kMaxOrderLength);
            break;
        }
        // An entry that is not an object reads as an empty one, so it still takes its place in the
        // order under the placeholder name. none has to outlive e, which may refer to it.
        nlohmann::json none = nlohmann::json::object();
        const nlohmann::json& e = entry.is_object() ? entry : none;
        textOr(e, "ad_id", "ad_id Not Set");
        out.push_back(textOr(e, "ad_name", "ad_name Not Set"));
    }
    return true;
}

bool isLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// Full address of the request, or empty when the setting cannot be used. Plain http is only for
// a server on this machine (tests, development); anything else must be https.
std::string endpoint() {
    std::string base = AdConfig::serverUrl();
    if (base.empty()) return {};
    // A '?' or '#' would turn the path appended below into a query or fragment. The unsigned type
    // keeps bytes above 0x7f from comparing as negative.
    for (unsigned char c : base)
        if (c <= ' ' || c == 0x7f || c == '?' || c == '#' || c == '\\') return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string rest;
    bool https = false;
    if (base.rfind("https://", 0) == 0) { https = true; rest = base.substr(8); }
    else if (base.rfind("http://", 0) == 0) rest = base.substr(7);
    else return {};
    // The authority ends at the first slash, so the setting may carry a path of its own. An '@' is
    // refused because the text before it is user information, not the host checked below.
    std::string authority = rest.substr(0, rest.find('/'));
    if (authority.empty() || authority.find('@') != std::string::npos) return {};
    std::string host = authority;
    // A bracketed IPv6 host holds colons itself, so it is cut after ']': "[::1]:8080" gives
    // "[::1]". With no ']' the npos + 1 wraps to 0, and the empty host is refused below.
    if (host.front() == '[') host = host.substr(0, host.find(']') + 1);
    else host = host.substr(0, host.find(':'));
    if (host.empty() || (!https && !isLoopbackHost(host))) return {};
    return base + kPath;
}
}  // namespace

void AdConfig::setServerUrl(const std::string& url) {
    gServerSet = true;
    gServerUrl = url;
}

std::string AdConfig::serverUrl() { return gServerSet ? gServerUrl : PlatformSettings::get().adConfigServer; }

void AdConfig::setTimeoutMs(long ms) { gTimeoutMs = ms; }

int AdConfig::parseTimer(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps the next multiplication within long long however
        // many digits follow. Negated it is exactly INT_MIN, so one cap serves both signs.
        if (value > INT_MAX) value = INT_MAX + 1LL;  // saturate; clamped below
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

void AdConfig::load() {
    // The built-in orders of a first start are stored whole, as one commit.
    prefs::Batch batch;
    auto& store = eng::PreferenceStore::instance();
    int gap = store.getInt(keys::AD_SHOW_COUNTER);
    // The gap is in seconds, as AdNetwork compares it. A stored -1, which an answer without
    // adTimer leaves behind, becomes 35 here.
    if (gap < 1) {
        AD_SHOW_COUNTER = 35;
        prefs::storeInt(keys::AD_SHOW_COUNTER, AD_SHOW_COUNTER);
    } else {
        AD_SHOW_COUNTER = gap;
    }
    loadOrder(banner());
    loadOrder(interstitial());
    loadOrder(rewarded());
}

void AdConfig::getAdValues() {
    ENG_LOG("Get Ad Values Call");
    std::string url = endpoint();
    if (url.empty()) {
        if (!serverUrl().empty()) ENG_LOG("the ad configuration server setting is not a usable https address");
        // No server to ask: the answer is the one a dead network gives, in a later frame.
        eng::Director::instance().scheduler().schedule(
            nullptr, "adconfig.noserver", [](float) { handleResponse(eng::HttpResponse{}); }, 0, 0, 0, false);
        return;
    }
    eng::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = kBody;
    request.timeoutMs = gTimeoutMs;
    request.maxBodyBytes = kMaxAnswerBytes;
    kits::World::instance().recordCall("http.post " + url + " " + request.body);
    eng::HttpClient::instance().send(std::move(request), [](const eng::HttpResponse& r) { handleResponse(r); });
}

// The checks run before the batch opens, so a refused answer writes nothing. A 200 answer with an
// empty body changes nothing either, yet is logged as a success.
void AdConfig::handleResponse(const eng::HttpResponse& response) {
    const std::string body = response.body;
    if (!response.ok || response.status != 200) {
        logFailed();
        return;
    }
    if (response.truncated) {
        ENG_LOG("ad configuration answer is larger than %zu bytes; ignored", kMaxAnswerBytes);
        logFailed();
        return;
    }
    if (!body.empty()) {
        // With exceptions off, malformed text gives a discarded value, which is not an object and
        // fails the next check. contains() is tested before doc["ads"], since operator[] on a
        // non-const object inserts a missing key.
        auto doc = nlohmann::json::parse(body, nullptr, false);
        if (!doc.is_object() || !doc.contains("ads") || !doc["ads"].is_object()) {
            ENG_LOG("ad configuration answer is not a JSON object with \"ads\"; the stored one stays");
            logFailed();
            return;
        }
        // Through a double: converting a number beyond int's range (1e300) straight to int is undefined.
        int status = doc.contains("status") && doc["status"].is_number()
                         ? int(std::clamp(doc["status"].get<double>(), double(INT_MIN), double(INT_MAX)))
                         : -1;
        std::string message = textOr(doc, "message", "default");
        const nlohmann::json& ads = doc["ads"];
        std::string id = textOr(ads, "id", "-1");
        std::string gameName = textOr(ads, "game_name", "Game Name Not Set");
        std::string packageName = textOr(ads, "package_name", "Package Name Not Set");
        (void)status; (void)message; (void)id; (void)gameName; (void)packageName;

        // The whole answer is taken in as one commit: never the gap of one answer with the
        // orders of another.
        prefs::Batch batch;
        // A missing adTimer, or one that is not text, gives -1 and takes effect at once.
        AD_SHOW_COUNTER = parseTimer(textOr(ads, "adTimer", "-1"));
        prefs::storeInt(keys::AD_SHOW_COUNTER, AD_SHOW_COUNTER);

        // The two arrays run in parallel, so an order and its field name have to keep the same
        // index.
        const Order orders[] = {interstitial(), banner(), rewarded()};
        const char* fields[] = {"intertialAdSequence", "bannerAdSequence", "rewardedAdSequence"};
        for (int i = 0; i < 3; ++i) {
            std::vector<std::string> names;
            if (servedNames(ads, fields[i], names)) orders[i].list = std::move(names);
            // Written for a kept order as well, and after the move, so that it matches the names
            // stored below.
            prefs::storeInt(orders[i].counterKey, int(orders[i].list.size()));
        }
        storeNames(banner());
        storeNames(interstitial());
        storeNames(rewarded());
    }
    logSucceeded();
}
