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
#include "shell/StateTable.h"
#include "storage/PreferenceStore.h"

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
