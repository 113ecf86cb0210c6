/*
 * Checks actions by running them on nodes of the fixture's scene, stepping whole frames and
 * reading back position, scale, rotation or values set by call-backs. Half-way readings allow a
 * tolerance, while end states are mostly compared as equal, because a finished action must land on
 * its target. The call-backs capture locals by reference, so those locals have to outlive the last
 * frame that can run them.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "action/Action.h"
#include "scene/Sprite.h"

using namespace eng;

class ActionTest : public EngineTest {
protected:
    Node* node() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(ActionTest, SequenceRunsStepsInOrderAndInstantStepsInTheFrameTheStepBeforeEnds) {
    Node* n = node();
    std::vector<std::pair<int, int>> log;  // (step, frame)
    int frame = 0;
    // The move takes 30 frames, so step 1 logs frame 30. The delay adds 60 more, and steps 2 and 3
    // share frame 90 because a call-back takes no time.
    n->runAction(sequence(moveTo(0.5f, {100, 0}), callFunc([&] { log.push_back({1, frame}); }), delay(1.0f),
                          callFunc([&] { log.push_back({2, frame}); }), callFunc([&] { log.push_back({3, frame}); })));
    for (frame = 1; frame <= 200; ++frame) {
        frames(1);
        if (frame == 15) { EXPECT_NEAR(n->position().x, 50, 0.5); }
    }
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], std::make_pair(1, 30));
    EXPECT_EQ(log[1], std::make_pair(2, 90));
    EXPECT_EQ(log[2], std::make_pair(3, 90));
    EXPECT_FLOAT_EQ(n->position().x, 100);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, AnActionStartedByACallBackRunsFromTheMomentTheCallBackRan) {
    // A node driven leg by leg: each 1/130 s leg's call-back starts the next one, on itself and on
    // a node made in the call-back. After 1 s exactly 130 legs are done, at either frame rate.
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        Node* n = node();
        int legs = 0;
        Node* follower = nullptr;
        // The function captures itself by reference, so each finished leg can start the next one.
        std::function<void()> leg = [&] {
            ++legs;
            // A 1/60 s frame holds about 2.2 legs. If a new action waited for the next frame, at
            // most one leg could finish per frame and the count would fall far short of 130.
            n->runAction(sequence(moveBy(1.0f / 130, {1, 0}), callFunc([&] { leg(); })));
            if (legs == 66) {  // leg 66 begins at 65/130 s
                // Made half way through: it must move for exactly the rest of the second.
                follower = Node::create();
                scene->addChild(follower);
                // At 100 units a second, the remaining 65/130 s moves it 50. Starting at the
                // frame's edge instead would miss that.
                follower->runAction(moveBy(1.0f, {100, 0}));
            }
        };
        n->runAction(callFunc([&] { leg(); }));
        const int count = int(std::lround(1 / dt));
        for (int f = 0; f < count; ++f) Director::instance().tick(dt);
        // Leg 1 begins at time 0 and the end of leg 130 begins leg 131, hence one more begun than
        // done.
        EXPECT_EQ(legs, 131) << "legs begun in 1 s at " << 1 / dt << " frames a second";
        EXPECT_NEAR(n->position().x, 130, 0.05);
        ASSERT_NE(follower, nullptr);
        EXPECT_NEAR(follower->position().x, 50, 0.05);
        // The running leg refers to locals of this loop pass, so it must stop before they go.
        n->stopAllActions();
        follower->stopAllActions();
    }
}

TEST_F(ActionTest, SpawnLastsForItsLongestStep) {
    Node* n = node();
    bool done = false;
    n->runAction(sequence(spawn(moveTo(1.0f, {60, 0}), scaleTo(0.5f, 2.0f)), callFunc([&] { done = true; })));
    seconds(0.5);
    // The shorter scale step has ended while the move is half way, so the spawn is still running
    // and the call-back must wait.
    EXPECT_FLOAT_EQ(n->scale(), 2.0f);
    EXPECT_NEAR(n->position().x, 30, 0.5);
    EXPECT_FALSE(done);
    seconds(0.5);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(n->position().x, 60);
}

TEST_F(ActionTest, RepeatRunsNTimesAndHugeRepeatIsForever) {
    Node* n = node();
    int calls = 0;
    n->runAction(repeat(sequence(delay(0.25f), callFunc([&] { ++calls; })), 3));
    seconds(2);
    EXPECT_EQ(calls, 3);

    Node* m = node();
    // This count is the largest 32-bit unsigned value. Each round lasts 1 s, so 100.25 s is a
    // quarter second into the outward move: x is near 5.
    m->runAction(repeat(sequence(moveTo(0.5f, {10, 0}), moveTo(0.5f, {0, 0})), 4294967295u));
    seconds(100.25);
    EXPECT_NEAR(m->position().x, 5, 0.2);
    EXPECT_EQ(m->numberOfRunningActions(), 1);

    Node* k = node();
    int ticks = 0;
    k->runAction(repeatForever(sequence(delay(1.0f), callFunc([&] { ++ticks; }))));
    seconds(10);
    EXPECT_EQ(ticks, 10);
}

TEST_F(ActionTest, EasingsEndExactlyAtTheirEndState) {
    // The unary plus turns each lambda into a plain function pointer, giving the list one common
    // type.
    for (auto f : {+[](float t) { return easing::bounceOut(t); }, +[](float t) { return easing::backInOut(t); },
                   +[](float t) { return easing::elasticInOut(t, 0.3f); }}) {
        EXPECT_NEAR(f(0), 0, 1e-5);
        EXPECT_NEAR(f(1), 1, 1e-5);
    }
    EXPECT_LT(easing::backInOut(0.1f), 0) << "back easing pulls back first";
    Node* n = node();
    n->runAction(easeElasticInOut(moveTo(1.0f, {200, 50}), 0.3f));
    Node* m = node();
    m->runAction(easeBounceOut(scaleTo(0.7f, 3.0f)));
    Node* k = node();
    k->runAction(easeBackInOut(rotateTo(0.4f, 90)));
    // Longer than the longest of the three actions, so the readings below are end states.
    seconds(1.5);
    EXPECT_EQ(n->position(), Vec2(200, 50));
    EXPECT_FLOAT_EQ(m->scale(), 3.0f);
    EXPECT_FLOAT_EQ(k->rotation(), 90);
}

TEST_F(ActionTest, RotateToTurnsTheShorterWayAndRotateByAddsExactly) {
    struct Case { float start, target, expectMid; };
    // From 350 to 10 is +20 through 360, and from 10 to 350 is -20 through 0. From -270 to 0 is
    // -90, passing -315. A start of 810 is first brought down to 90, so half way is 45 and not
    // 765.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {-270, 0, -315}, {720 + 90, 0, 45}};
    for (auto c : cases) {
        Node* n = node();
        n->setRotation(c.start);
        n->runAction(rotateTo(1.0f, c.target));
        seconds(0.5);
        EXPECT_NEAR(n->rotation(), c.expectMid, 0.5) << c.start << " -> " << c.target;
    }
    Node* n = node();
    n->setRotation(30);
    n->runAction(rotateBy(1.0f, 720));
    seconds(1);
    // 30 + 720: the two whole turns are kept, not reduced to one.
    EXPECT_FLOAT_EQ(n->rotation(), 750);
}

TEST_F(ActionTest, ThreeDRotationScalesTheWidthByTheCosine) {
    Node* n = node();
    n->setContentSize({100, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    // The turn runs at 90 degrees a second, so the width is 0 after 1 s (cosine 0) and 100 again
    // after 2 s (cosine -1).
    n->runAction(sequence(rotateYBy(4.0f, 360), rotateYBy(4.0f, -360)));
    seconds(1);
    EXPECT_NEAR(n->rotationY(), 90, 0.01);
    EXPECT_NEAR(n->boundingBox().size.width, 0, 0.01);
    EXPECT_NEAR(n->boundingBox().size.height, 40, 0.01);
    seconds(1);
    EXPECT_NEAR(n->boundingBox().size.width, 100, 0.01);  // 180 degrees: mirrored, same width
    seconds(6);
    EXPECT_NEAR(n->rotationY(), 0, 0.01);
}

TEST_F(ActionTest, NodeRemovingItselfFromItsOwnCallbackIsSafe) {
    // Taken before the nodes are made, so an equal count at the end shows that they were all
    // freed.
    int64_t before = Object::liveCount();
    Node* n = node();
    Node* child = Node::create();
    n->addChild(child);
    bool after = false;
    n->runAction(sequence(delay(0.1f), callFunc([&] {
        n->removeFromParent();           // frees nothing yet: this callback still runs
        n->setPosition(5, 5);            // touching it here must be fine
        child->setVisible(false);
    }), callFunc([&] { after = true; })));
    Node* r = node();
    r->runAction(sequence(delay(0.2f), removeSelf()));
    seconds(1);
    EXPECT_FALSE(after) << "removal stops the node's remaining steps";
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_EQ(Object::liveCount(), before) << "removed nodes are freed at the frame's end";
}

TEST_F(ActionTest, PausedNodeFreezesItsActions) {
    Node* n = node();
    n->runAction(moveTo(1.0f, {60, 0}));
    seconds(0.5);
    n->pause();
    seconds(3);
    EXPECT_NEAR(n->position().x, 30, 0.5);
    n->resume();
    // The 3 s pause does not count: half the move was left, and these 30 frames finish it.
    seconds(0.5);
    EXPECT_FLOAT_EQ(n->position().x, 60);
}
