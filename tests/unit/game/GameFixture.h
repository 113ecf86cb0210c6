#pragma once
// A fresh process as far as the game can tell: pre-launch globals, an empty store in a temp
// folder, no scenes, and a wall clock the test sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../engine/TempDir.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Clock.h"
#include "launch/SceneTable.h"
#include "shell/GameState.h"
#include "storage/PreferenceStore.h"

inline void resetGameState() {
    screenSize = {0, 0};
    CurscreenSize = {0, 0};
    ViewResolutionSize = {640, 1136};
    GameLayerPositionX = GameLayerPositionY = 0;
    BackgroundScale = 1.0f;
    LongdeviceScaleYDiff = 0;
    Coin_Total = Total_Score = 0;
    Which_Level = 1;
    Level_Change = false;
    Diff_Level = 0;
    isMusicOn = isSoundOn = true;
    isSpinEnable = false;
    avalableNoOfChanceToViewVideoForSpin = 0;
    for (int& s : Shop_Hint_Int) s = 0;
    nextSpinSeconds = nextSpinTime = 0;
    isSpinTimerStart = false;
}

class GameFixture : public ::testing::Test {
protected:
    static constexpr int64_t kEpoch = 1798000000000;

    void SetUp() override {
        now = kEpoch;
        eng::WallClock::setSource([this] { return now; });
        resetGameState();
        registerGameScenes();  // as the application does when it is made
        store().open(storePath());
        auto& d = eng::Director::instance();
        d.reset();
        d.startLoop();
        eng::Audio::instance().setMusicVolume(1);
        eng::Audio::instance().setEffectsVolume(1);
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::Director::instance().startLoop();
        eng::WallClock::setSource(nullptr);
        store().open("");
    }

    eng::PreferenceStore& store() { return eng::PreferenceStore::instance(); }
    std::string storePath() const { return dir.file("preferences.json"); }
    /// What a new process would read from the disk.
    void reopenStore() { store().open(storePath()); }

    TempDir dir;
    int64_t now = kEpoch;
};
