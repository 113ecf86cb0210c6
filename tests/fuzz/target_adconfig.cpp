#include <cstdio>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "base/Log.h"
#include "net/HttpClient.h"
#include "platform/AdConfig.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "storage/PreferenceStore.h"

namespace fuzz {

namespace {

constexpr size_t kMaxOrder = 32;

struct OrderKeys {
    const std::vector<std::string>& list;
    const char* counter;
    const char* format;
};

// The order in memory is the order stored, entry for entry, and never longer than the cap.
void checkStored(const OrderKeys& o) {
    auto& store = eng::PreferenceStore::instance();
    FUZZ_CHECK(o.list.size() <= kMaxOrder, "an ad order grew past its cap");
    FUZZ_CHECK(store.getInt(o.counter) == int(o.list.size()), "a stored order length differs from memory");
    for (size_t i = 0; i < o.list.size(); ++i) {
        char key[64];
        std::snprintf(key, sizeof key, o.format, int(i) + 1);
        FUZZ_CHECK(store.getString(key) == o.list[i], "a stored order entry differs from memory");
    }
}

}  // namespace

void adConfigAnswer(const uint8_t* data, size_t size) {
    // A fresh launch on an empty, in-memory store: the built-in configuration.
    auto& store = eng::PreferenceStore::instance();
    store.open("");
    AdConfig::load();
    const auto before = store.all();
    const auto banner = bannerAdSequence, interstitial = intertialAdSequence, rewarded = rewardAdSequence;
    const int gap = AD_SHOW_COUNTER;

    eng::HttpResponse r;
    const uint8_t flags = size > 0 ? data[0] : 0;
    r.ok = (flags & 1) == 0;
    r.truncated = (flags & 2) != 0;
    // Mostly 200, so the body is read; now and then another status.
    const uint8_t code = size > 1 ? data[1] : 0;
    r.status = code < 0xf0 ? 200 : (code - 0xf0) * 40 + 100;
    if (size > 2) r.body.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
    AdConfig::handleResponse(r);

    if (!r.ok || r.status != 200 || r.truncated) {
        FUZZ_CHECK(store.all() == before, "a failed answer changed the store");
        FUZZ_CHECK(bannerAdSequence == banner && intertialAdSequence == interstitial &&
                       rewardAdSequence == rewarded && AD_SHOW_COUNTER == gap,
                   "a failed answer changed the configuration");
    }
    FUZZ_CHECK(store.getInt(keys::AD_SHOW_COUNTER) == AD_SHOW_COUNTER, "the stored gap differs from memory");
    checkStored({bannerAdSequence, keys::bannerAdSequence_counter, keys::bannerAdSequence_fmt});
    checkStored({intertialAdSequence, keys::intertialAdSequence_counter, keys::intertialAdSequence_fmt});
    checkStored({rewardAdSequence, keys::rewardAdSequence_counter, keys::rewardAdSequence_fmt});

    // Nothing kept from one input to the next: libFuzzer then has no growth to mistake for a leak.
    store.open("");
    for (auto* list : {&bannerAdSequence, &intertialAdSequence, &rewardAdSequence}) {
        list->clear();
        list->shrink_to_fit();
    }
    eng::Log::takeLines();
}

}  // namespace fuzz
