#include "launch/AppDelegate.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Saturating.h"
#include "base/TextNumber.h"
#include "economy/SpinRules.h"
#include "launch/SceneTable.h"
#include "platform/CommanBridge.h"
#include "scene/Scene.h"
#include "screens/SplashScreen.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/SaveNotice.h"
#include "shell/ScreenMetrics.h"
#include "shell/Sound.h"
#include "shell/Store.h"
#include "storage/PreferenceStore.h"

namespace {

AppDelegate* current = nullptr;

constexpr float kOnVolume = 0.6f;
// The system may end a backgrounded app at any moment: the store is on disk before it goes, or
// the log says it is not.
constexpr int kBackgroundDiskWaitMs = 2000;

eng::PreferenceStore& store() { return eng::PreferenceStore::instance(); }

void applyScreenMetrics() {
    auto& director = eng::Director::instance();
    CurscreenSize = director.frameSize();
    ScreenMetrics m = computeScreenMetrics(CurscreenSize);
    if (CurscreenSize.width <= 0 || CurscreenSize.height <= 0)
        ENG_LOG("window size %gx%g is unusable: laying out for 640x1136", CurscreenSize.width, CurscreenSize.height);
    if (!director.hasView()) director.createView("spinedemo");
    director.setAnimationInterval(1.0 / 60);
    screenSize = {640, 1136};
    ViewResolutionSize = m.viewResolution;
    GameLayerPositionX = m.gameLayerX;
    GameLayerPositionY = m.gameLayerY;
    BackgroundScale = m.backgroundScale;
    LongdeviceScaleYDiff = m.longDeviceYDiff;
    director.setDesignResolution({640, 1136}, m.wide ? eng::ResolutionPolicy::FixedHeight : eng::ResolutionPolicy::FixedWidth);
    director.setContentScaleFactor(1);
}

using Seeding = std::vector<std::pair<std::string, eng::PreferenceStore::Value>>;

// The values a first launch stores, all in the launch's one commit.
Seeding firstLaunchValues() {
    Seeding first = {
        {keys::isGameLaunchFirstTime, true},
        {keys::isMusicOn, true},
        {keys::isSoundOn, true},
        {keys::isReviewCancle, 0},
        {keys::Level_Number, 1},
        {keys::Total_Score, 0},
        {keys::Coin_Total, 0},
        {keys::Level_Change, false},
        {keys::Level_Change_Level_Number, 1},
        {keys::Diff_Level, 0.0f},
        {keys::avalableNoOfChanceToViewVideoForSpin, firstTimeAvalableNoOfChanceToViewVideoForSpin},
        {keys::isSpinEnable, true},
    };
    const int starter[3] = {1, 7, 13};
    for (int g = 1; g <= 3; ++g) first.emplace_back(eng::textnum::numbered(keys::Plane_fmt, g), starter[g - 1]);
    for (int i = 1; i <= 18; ++i) first.emplace_back(eng::textnum::numbered(keys::Plane_Shop_fmt, i), i == 1 || i == 7 || i == 13);
    return first;
}

// How the launch treats the store, judged before it writes anything.
enum class Seed {
    Whole,     // a first launch, or a mark stored as false: every first-launch value
    Complete,  // the mark is set: only the values missing (an older build was cut short)
    Keep,      // no readable mark, but progress: not a first launch, only the missing values
};

// What the player has earned, as the log should name it; empty when the store holds no progress.
// Progress is a coin balance, a score, a level past the first or a model bought beyond the ones a
// first launch gives.
std::string progressIn(const Seeding& first) {
    std::string found;
    auto note = [&found](const std::string& what) { found += (found.empty() ? "" : ", ") + what; };
    for (const char* key : {keys::Coin_Total, keys::Total_Score}) {
        if (store().getInt(key) > 0) note(std::string(key) + " " + std::to_string(store().getInt(key)));
    }
    if (store().getInt(keys::Level_Number) > 1) note("Level_Number " + std::to_string(store().getInt(keys::Level_Number)));
    const std::string_view owned(keys::Plane_Shop_fmt, std::string_view(keys::Plane_Shop_fmt).find('%'));
    int bought = 0;
    for (const auto& [key, value] : first) {
        const bool* given = std::get_if<bool>(&value);
        if (given && !*given && key.rfind(owned, 0) == 0 && store().getBool(key)) ++bought;
    }
    if (bought > 0) note(std::to_string(bought) + " bought plane" + (bought > 1 ? "s" : ""));
    return found;
}

Seed judgeFirstLaunch(const Seeding& first, std::string& progress) {
    const char* mark = keys::isGameLaunchFirstTime;
    // Read twice with opposite defaults: a value that is no boolean at all gives the default back.
    const bool readable = store().has(mark) && store().getBool(mark, false) == store().getBool(mark, true);
    if (readable) return store().getBool(mark) ? Seed::Complete : Seed::Whole;
    progress = progressIn(first);
    return progress.empty() ? Seed::Whole : Seed::Keep;
}

// A store that has the first-launch mark but lacks some first-launch values, or one that lost
// its mark but holds progress, gets the missing values and keeps every key it has.
void seedFirstLaunch(const Seeding& first, Seed seed, const std::string& progress) {
    std::string added;
    int addedCount = 0;
    for (const auto& [key, value] : first) {
        const bool unreadableMark = seed == Seed::Keep && key == keys::isGameLaunchFirstTime;
        if (seed != Seed::Whole && store().has(key) && !unreadableMark) continue;
        std::visit([&key = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) prefs::storeBool(key, v);
            else if constexpr (std::is_same_v<T, int>) prefs::storeInt(key, v);
            else if constexpr (std::is_same_v<T, float>) prefs::storeFloat(key, v);
            else prefs::storeString(key, v);
        }, value);
        if (addedCount++ < 4) added += (added.empty() ? "" : ", ") + key;
    }
    const std::string list = added + (addedCount > 4 ? ", ..." : "");
    if (seed == Seed::Keep)
        ENG_LOG("preferences: the first-launch mark is missing or unreadable but the store holds progress (%s); "
                "not a first launch: kept every value and added %d missing first-launch values (%s)",
                progress.c_str(), addedCount, list.c_str());
    else if (seed == Seed::Complete && addedCount > 0)
        ENG_LOG("preferences: the store was only partly set up by an earlier launch; added %d missing first-launch values (%s)",
                addedCount, list.c_str());
}

void restoreSpinState() {
    isSpinEnable = store().getBool(keys::isSpinEnable);
    avalableNoOfChanceToViewVideoForSpin = store().getInt(keys::avalableNoOfChanceToViewVideoForSpin);
    CommanBridge* bridge = CommanBridge::getInstance();
    const std::string lengthText = store().getString(keys::nextSpinSeconds);
    const std::string endText = store().getString(keys::nextSpinTime);
    const spin::StoredCountdown countdown = spin::readCountdown(lengthText, endText, bridge->getCurrentTime());
    nextSpinSeconds = countdown.length;
    nextSpinTime = countdown.end;
    if (countdown.mended) {
        // A clock that was set far ahead, or a damaged store: a countdown of years helps no one.
        ENG_LOG("spin countdown: the stored one (length '%s', end '%s') cannot be right (%s); it restarts for %s",
                eng::Log::brief(lengthText, 40).c_str(), eng::Log::brief(endText, 40).c_str(), countdown.why.c_str(),
                bridge->getSecondsToHoures(long(countdown.length)).c_str());
        prefs::storeString(keys::nextSpinSeconds, std::to_string(nextSpinSeconds));
        prefs::storeString(keys::nextSpinTime, std::to_string(nextSpinTime));
    }
    if (nextSpinSeconds != 0 && nextSpinTime != 0 && !isSpinEnable) {
        isSpinTimerStart = true;
        if (eng::saturatingSub(nextSpinTime, bridge->getCurrentTime()) < 1) {
            bridge->stopSpinTimer();
            isSpinEnable = true;
            prefs::storeBool(keys::isSpinEnable, true);
        }
    }
}

void restoreProgress() {
    Coin_Total = store().getInt(keys::Coin_Total);
    Total_Score = store().getInt(keys::Total_Score);
    Level_Change = store().getBool(keys::Level_Change);
    store().setInt(keys::Level_Change_Level_Number, 1);  // committed with the launch
    Which_Level = store().getInt(Level_Change ? keys::Level_Change_Level_Number : keys::Level_Number);
    if (Which_Level < 1) {
        // Only a damaged store gets here; level 0 does not exist.
        ENG_LOG("stored level %d is not a level: starting at level 1", Which_Level);
        Which_Level = 1;
    }
    Diff_Level = store().getFloat(keys::Diff_Level);
}

void restoreChosenPlanes() {
    for (int g = 1; g <= 3; ++g) {
        int model = store().getInt(eng::textnum::numbered(keys::Plane_fmt, g).c_str());
        int first = (g - 1) * 6 + 1;
        if (model < first || model > first + 5) {
            ENG_LOG("stored plane %d for group %d is not a model of the group: using model %d", model, g, first);
            model = first;
        }
        Shop_Hint_Int[g] = model;
    }
}

eng::Scene* makeFirstScene() {
    // The first screen the player sees.
    return SplashScreen::createScene();
}

}  // namespace

AppDelegate::AppDelegate() {
    current = this;
    registerGameScenes();
}

AppDelegate::~AppDelegate() {
    if (current == this) current = nullptr;
}

AppDelegate* AppDelegate::getInstance() { return current; }

void AppDelegate::initContextAttributes() {
    eng::ContextAttributes attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    eng::Director::setContextAttributes(attrs);
}

bool AppDelegate::didFinishLaunching() {
    applyScreenMetrics();

    const Seeding first = firstLaunchValues();
    std::string progress;
    const Seed seed = judgeFirstLaunch(first, progress);

    // Everything the launch stores is one commit: a launch cut short leaves the store as it was.
    prefs::Batch launch;
    prefs::storeFloat(keys::AdScaleRatio, 1.0f);
    // While a banner shows, every scene that starts later is squeezed above it too, as the one
    // running when the banner came was: otherwise the banner covers the bottom of the new screen.
    eng::Director::instance().setSceneStartHook([](eng::Scene* scene) {
        const float ratio = store().getFloat(keys::AdScaleRatio);
        if (ratio > 0 && ratio < 1) scene->setScale(1.0f, ratio);
    });

    seedFirstLaunch(first, seed, progress);

    restoreSpinState();

    isMusicOn = store().getBool(keys::isMusicOn);
    setMusicStatus(isMusicOn);
    isSoundOn = store().getBool(keys::isSoundOn);
    setSoundStatus(isSoundOn);

    restoreProgress();
    restoreChosenPlanes();

    eng::Director::instance().runWithScene(makeFirstScene());
    saveNotice::watch();
    return true;
}

void AppDelegate::didEnterBackground() {
    store().flush();
    store().waitDurable(kBackgroundDiskWaitMs);
    eng::Director::instance().stopLoop();
    eng::Audio::instance().setMusicVolume(0);
    eng::Audio::instance().setEffectsVolume(0);
}

void AppDelegate::willEnterForeground() {
    eng::Director::instance().startLoop();
    if (isMusicOn) {
        // Effects come back at full volume, not the setter's 0.6.
        eng::Audio::instance().setMusicVolume(kOnVolume);
        eng::Audio::instance().setEffectsVolume(1.0f);
    }
}

void AppDelegate::setMusicStatus(float on) { sound::setMusicOn(on != 0); }

void AppDelegate::setSoundStatus(float on) { sound::setEffectsOn(on != 0); }
