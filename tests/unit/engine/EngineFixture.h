/*
 * Resets the shared director around each test and ticks once at zero time, so no game time has
 * passed when a test body starts.
 */
#pragma once
#include <gtest/gtest.h>

#include "app/Director.h"
#include "scene/Scene.h"

/// A running scene on a fresh director, stepped in frames of 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = eng::Director::instance();
        d.reset();
        d.startLoop();
        scene = eng::Scene::create();
        d.runWithScene(scene);
        d.tick(0);
    }
    void TearDown() override { eng::Director::instance().reset(); }
    void frames(int n) { for (int i = 0; i < n; ++i) eng::Director::instance().tick(1.0f / 60); }
    // Adding 0.5 rounds to the nearest frame, so 100.25 s gives 6015.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    eng::Scene* scene = nullptr;
};
