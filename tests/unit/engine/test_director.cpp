/*
 * Drives the shared director through scene changes and screen mappings. The first test steps
 * frames after each push, pop or fade, then counts timer runs or touches to show which scene is
 * live. The second sets frame and design sizes and converts points both ways.
 */
#include "EngineFixture.h"
#include "action/Action.h"
#include "scene/Events.h"

using namespace eng;

class DirectorTest : public EngineTest {};

TEST_F(DirectorTest, PushedOverSceneIsFrozenUntilPoppedAndFadeBlocksInput) {
    auto& d = Director::instance();
    Node* n = Node::create();
    scene->addChild(n);
    int runs = 0;
    n->schedule("t", [&](float) { ++runs; }, 0.1f, kRepeatForever);
    seconds(1);
    EXPECT_EQ(runs, 10);

    Scene* top = Scene::create();
    d.pushScene(top);
    // The pushed scene is reported as upcoming at once, before a frame is stepped.
    EXPECT_EQ(d.upcomingScene(), top);
    seconds(1);
    EXPECT_EQ(d.runningScene(), top);
    EXPECT_EQ(runs, 10) << "the scene below is paused whole";
    d.popScene();
    seconds(1);
    EXPECT_EQ(d.runningScene(), scene);
    EXPECT_EQ(runs, 20);

    int touches = 0;
    Scene* next = Scene::create();
    auto l = std::make_unique<TouchAllAtOnceListener>();
    l->onBegan = [&](const std::vector<Touch*>&) { ++touches; };
    d.events().add(std::move(l), next);
    d.replaceSceneFade(next, 0.5f);
    frames(2);
    // Two frames are about 0.03 s into the 0.5 s fade.
    EXPECT_TRUE(d.isTransitioning());
    d.touchBegan(0, 5, 5);
    d.touchEnded(0, 5, 5);
    EXPECT_EQ(touches, 0);
    seconds(0.5);
    EXPECT_FALSE(d.isTransitioning());
    d.touchBegan(0, 5, 5);
    d.touchEnded(0, 5, 5);
    EXPECT_EQ(touches, 1);
    scene = next;
}

TEST_F(DirectorTest, ResolutionPoliciesAndTouchConversion) {
    auto& d = Director::instance();
    d.setFrameSize({1080, 2340});
    d.setDesignResolution({640, 1136}, ResolutionPolicy::FixedWidth);
    EXPECT_FLOAT_EQ(d.visibleSize().width, 640);
    // 2340 pixels * 640 / 1080 = 1386.67.
    EXPECT_NEAR(d.visibleSize().height, 1386.67, 0.01);
    // Pixel y grows downwards and world y upwards, so the bottom edge, 2340, becomes 0.
    Vec2 w = d.pixelToWorld(0, 2340);
    EXPECT_NEAR(w.x, 0, 1e-3);
    EXPECT_NEAR(w.y, 0, 1e-3);
    Vec2 p = d.worldToPixel({320, 693.33f});
    EXPECT_NEAR(p.x, 540, 0.1);
    EXPECT_NEAR(p.y, 1170, 0.1);
    d.setFrameSize({1536, 2048});
    d.setDesignResolution({640, 1136}, ResolutionPolicy::FixedHeight);
    // 1536 * 1136 / 2048 = 852.
    EXPECT_NEAR(d.visibleSize().width, 852, 0.01);
    d.setFrameSize({640, 1136});
    d.setDesignResolution({640, 1136}, ResolutionPolicy::FixedWidth);
}
