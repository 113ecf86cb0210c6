/*
 * Checks when a node's named timers fire, by advancing the engine's clock and comparing how often,
 * or in which frame, callbacks ran. The callbacks capture the test's local counters by reference,
 * so the results can be read after each stretch of time. Expected frame numbers rest on 60 frames
 * per second.
 */
#include <vector>

#include "EngineFixture.h"
#include "action/Action.h"
#include "scene/Node.h"

using eng::Node;

class SchedulerTest : public EngineTest {};

TEST_F(SchedulerTest, IntervalAndRepeatRunRepeatPlusOneTimesFirstAfterOneInterval) {
    // A delay replaces the first interval instead of adding to it: interval 2, repeat 2 and delay
    // 1 run at 1, 3 and 5 seconds, frames 60, 180 and 300.
    struct Case { float interval; unsigned repeat; float delay; std::vector<int> expectFrames; };
    // Frame numbers (1-based, after the scheduling call) at which the callback runs.
    const Case cases[] = {
        {2.0f, 5, 0, {120, 240, 360, 480, 600, 720}},
        {1.0f, 0, 0, {60}},
        {2.0f, 2, 1.0f, {60, 180, 300}},
        {0.5f, 1, 0, {30, 60}},
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        scene->addChild(n);
        std::vector<int> runs;
        int frame = 0;
        n->schedule("t", [&](float) { runs.push_back(frame); }, c.interval, c.repeat, c.delay);
        // The counter moves on before the frame runs, so a callback records the frame it fires in.
        // 900 frames reach past the last expected run at 720, so a surplus run would show.
        for (frame = 1; frame <= 900; ++frame) frames(1);
        EXPECT_EQ(runs, c.expectFrames) << "interval " << c.interval << " repeat " << c.repeat;
        EXPECT_FALSE(n->isScheduled("t"));
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, SchedulingAgainRestartsWithNewIntervalAndRepeat) {
    Node* n = Node::create();
    scene->addChild(n);
    int runs = 0;
    n->schedule("spawn", [&](float) { ++runs; }, 1.0f, 10);
    seconds(3.5);
    EXPECT_EQ(runs, 3);
    // Adding 100 instead of 1 tells the new callback's runs from the old one's.
    n->schedule("spawn", [&](float) { runs += 100; }, 2.0f, 1);
    seconds(1.9);
    EXPECT_EQ(runs, 3) << "restart drops the elapsed time";
    seconds(0.1);
    EXPECT_EQ(runs, 103);
    seconds(2.0);
    EXPECT_EQ(runs, 203);
    seconds(10);
    EXPECT_EQ(runs, 203) << "the restarted timer has its own repeat count";
}

TEST_F(SchedulerTest, RescheduleFromInsideItsOwnCallbackRestarts) {
    Node* n = Node::create();
    scene->addChild(n);
    int runs = 0;
    std::function<void(float)> fn = [&](float) {
        ++runs;
        // Without this condition every run would start the timer afresh and it would never end.
        if (runs == 1) n->schedule("t", fn, 1.0f, 2);
    };
    n->schedule("t", fn, 1.0f, 0);
    seconds(10);
    EXPECT_EQ(runs, 4);  // the first run, then the restarted timer's three
}

TEST_F(SchedulerTest, OnceTimersAndPauseKeepProgress) {
    Node* n = Node::create();
    scene->addChild(n);
    int runs = 0;
    n->scheduleOnce("once", [&](float) { ++runs; }, 1.0f);
    seconds(0.5);
    n->pause();
    seconds(5);
    EXPECT_EQ(runs, 0);
    n->resume();
    seconds(0.5);
    EXPECT_EQ(runs, 1);
    seconds(5);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, TimersOfNodesOutsideTheRunningSceneWait) {
    Node* n = Node::create();
    // Keeps the node alive while it has no parent; the release at the end balances it.
    n->retain();
    int runs = 0;
    n->schedule("t", [&](float) { ++runs; }, 0.5f, eng::kRepeatForever);
    seconds(2);
    EXPECT_EQ(runs, 0);
    scene->addChild(n);
    seconds(1);
    EXPECT_EQ(runs, 2);
    n->removeFromParent();  // cleanup unschedules
    seconds(1);
    EXPECT_EQ(runs, 2);
    n->release();
}

TEST_F(SchedulerTest, TimerScheduledByAnActionCallbackCountsFromTheNextFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    int scheduledAt = -1, ranAt = -1, frame = 0;
    n->runAction(eng::sequence(eng::delay(0.5f), eng::callFunc([&] {
        scheduledAt = frame;
        n->schedule("later", [&](float) { ranAt = frame; }, 2.0f, 0);
    })));
    for (frame = 1; frame <= 300; ++frame) frames(1);
    EXPECT_EQ(scheduledAt, 30);
    // Counting the scheduling frame as well would give 119.
    EXPECT_EQ(ranAt - scheduledAt, 120) << "a 2 s timer runs 120 frames after it was scheduled";
}
