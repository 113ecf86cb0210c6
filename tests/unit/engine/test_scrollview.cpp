/*
 * Drives a vertical scroll view with simulated touches and frames, and checks where its content
 * comes to rest. The drag helpers turn world points into pixels and feed them to the Director,
 * which passes them on as touches; the tests then let frames run and read the view's offset,
 * velocity and scrolling state. World y points up, so a finger moving up raises the offset, from
 * -2400 with the top of the content in view to 0 with its bottom in view. Frames must pass between
 * moves, since the fling speed comes from movement over time.
 */
#include <cmath>

#include "EngineFixture.h"
#include "scene/Events.h"
#include "render/RenderQueue.h"
#include "scene/ScrollView.h"

using namespace eng;

// A 640 x 1136 screen with a 400 x 600 view at (100, 200) onto 400 x 3000 of content.
class ScrollViewTest : public EngineTest {
protected:
    // The frame size is set before the base set-up, so whatever that builds already sees the 640 x
    // 1136 screen.
    void SetUp() override {
        Director::instance().setFrameSize({640, 1136});
        EngineTest::SetUp();
        view = ScrollView::create({400, 600});
        view->setPosition(100, 200);
        view->setContainerSize({400, 3000});
        view->setDirection(ScrollView::Direction::Vertical);
        scene->addChild(view);
        frames(1);
    }
    void down(Vec2 w) { Vec2 p = Director::instance().worldToPixel(w); Director::instance().touchBegan(1, p.x, p.y); }
    void move(Vec2 w) { Vec2 p = Director::instance().worldToPixel(w); Director::instance().touchMoved(1, p.x, p.y); }
    void up(Vec2 w) { Vec2 p = Director::instance().worldToPixel(w); Director::instance().touchEnded(1, p.x, p.y); }
    /// A finger from a to b in n even moves, one frame apart, as the driver's drag does.
    void drag(Vec2 a, Vec2 b, int n = 10) {
        down(a);
        // Each move comes after a frame, so the finger's speed is the distance divided by n
        // frames: 300 points in 5 moves is 60 a frame.
        for (int i = 1; i <= n; ++i) { frames(1); move(a + (b - a) * (float(i) / n)); }
        frames(1);
        up(b);
    }
    ScrollView* view = nullptr;
};

// The lowest offset is the view height less the content height, 600 - 3000 = -2400. Content of
// height 200 gives 600 - 200 = 400 for both limits, which leaves it one place to rest, against the
// view's top edge.
TEST_F(ScrollViewTest, OffsetsStayWithinTheContentAndShortContentRestsAtTheTop) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -2400));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    // The sideways 30 is dropped because the view scrolls vertically. The NaN row follows an
    // offset of -10 and expects 0, so a NaN is neither stored nor ignored in favour of the old
    // value.
    struct Case { Vec2 asked, got; } cases[] = {
        {{0, -1000}, {0, -1000}}, {{0, 50}, {0, 0}}, {{0, -9999}, {0, -2400}}, {{30, -10}, {0, -10}},
        {{0, std::nanf("")}, {0, 0}},
    };
    for (const Case& c : cases) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->contentOffset(), c.got) << c.asked.y;
    }
    // Changing the size alone must move the content to its new limit; no offset is set afterwards.
    view->setContainerSize({400, 200});
    EXPECT_EQ(view->contentOffset(), Vec2(0, 400));
    EXPECT_EQ(view->minContainerOffset(), view->maxContainerOffset());
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesEvenlyAndEndsExactly) {
    int scrolls = 0;
    view->onScroll = [&](ScrollView*) { ++scrolls; };
    view->setContentOffsetInDuration({0, -2400}, 2.0f);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));  // nothing moves before the first frame
    seconds(1);
    // Even movement covers 1200 points a second, 20 a frame, so a tolerance of 1 would notice a
    // single frame too many or too few.
    EXPECT_NEAR(view->contentOffset().y, -1200, 1);
    EXPECT_TRUE(view->isScrolling());
    seconds(1.1);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -2400));
    EXPECT_FALSE(view->isScrolling());
    // Once the content has arrived, the scroll callback has to fall silent as well.
    int after = scrolls;
    seconds(0.5);
    EXPECT_EQ(scrolls, after);

    // Short springy form reaches its target too; a target past the end stops at the end.
    view->setContentOffset({0, 100}, true);
    seconds(0.5);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsDirectionOnly) {
    view->setContentOffset({0, -1000});
    // A slow drag (the finger rests before lifting) leaves no inertia.
    down({300, 300});
    for (int i = 1; i <= 20; ++i) { frames(1); move({300 + i * 2.0f, 300 + i * 10.0f}); }
    EXPECT_TRUE(view->isDragging());
    // Twenty moves of 10 points give the full 200, from -1000 to -800: the distance used up in
    // telling a drag from a tap is not lost.
    EXPECT_NEAR(view->contentOffset().y, -800, 1e-3);
    EXPECT_EQ(view->contentOffset().x, 0);
    seconds(0.5);
    up({340, 500});
    EXPECT_FALSE(view->isDragging());
    seconds(1);
    EXPECT_NEAR(view->contentOffset().y, -800, 1e-3);
}

TEST_F(ScrollViewTest, TouchesWithinTheTapDistanceNeverMoveTheContentAndCountAsTaps) {
    view->setContentOffset({0, -1000});
    std::vector<Vec2> taps;
    view->onTap = [&](Vec2 w) { taps.push_back(w); };
    // The limit is 10 points and belongs to the drag: 9.9 is still a tap, 10 already scrolls.
    struct Case { float wander; bool tap; } cases[] = {{0, true}, {6, true}, {9.9f, true}, {10, false}, {40, false}};
    for (const Case& c : cases) {
        taps.clear();
        view->setContentOffset({0, -1000});
        drag({300, 400}, {300, 400 + c.wander}, 4);
        EXPECT_EQ(taps.size(), c.tap ? 1u : 0u) << c.wander;
        if (c.tap) EXPECT_EQ(view->contentOffset(), Vec2(0, -1000)) << c.wander;
        else EXPECT_NE(view->contentOffset(), Vec2(0, -1000)) << c.wander;
        // Lets a fling from this case die out, because a touch on moving content catches it and
        // would not be a fresh start for the next case.
        seconds(3);
    }
}

TEST_F(ScrollViewTest, AFlingCarriesOnAfterReleaseSlowsDownAndStops) {
    view->setContentOffset({0, -2000});
    drag({300, 300}, {300, 600}, 5);  // 300 points in 5 frames: 3600 points per second
    float atRelease = view->contentOffset().y;
    EXPECT_NEAR(atRelease, -1700, 1e-3);
    EXPECT_TRUE(view->isScrolling());
    EXPECT_GT(view->velocity().y, 2000);
    frames(1);
    float v1 = view->velocity().y;
    frames(10);
    EXPECT_LT(view->velocity().y, v1);
    // At the release speed 11 frames would cover about 660 points, so 300 leaves room for the
    // slowing down yet still proves a real glide.
    EXPECT_GT(view->contentOffset().y, atRelease + 300);
    seconds(4);
    EXPECT_FALSE(view->isScrolling());
    float rest = view->contentOffset().y;
    EXPECT_LE(rest, 0);
    seconds(1);
    EXPECT_EQ(view->contentOffset().y, rest);
}

TEST_F(ScrollViewTest, FlingIntoTheEndSpringsBackToIt) {
    view->setContentOffset({0, -200});
    // The finger travels 400 points with only 200 left before the end, so the content is released
    // beyond its limit and still moving.
    drag({300, 300}, {300, 700}, 4);
    seconds(3);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, PullingPastAnEndMeetsResistanceAndSpringsBackOrIsStoppedWithoutBounce) {
    view->setContentOffset({0, -50});
    down({300, 300});
    for (int i = 1; i <= 10; ++i) { frames(1); move({300, 300.0f + i * 25}); }  // 250 up, 200 past the end
    float pulled = view->contentOffset().y;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 200);
    // Resting the finger lets its speed fade, so what follows the lift is the spring alone and not
    // a fling.
    seconds(0.5);
    up({300, 550});
    seconds(1);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));

    view->setBounceable(false);
    view->setContentOffset({0, -2350});
    // Only 50 of the 400 points are available before -2400. Without bounce the content stands
    // exactly there at release, before another frame has run.
    drag({300, 700}, {300, 300}, 10);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -2400));
    seconds(2);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -2400));
}

TEST_F(ScrollViewTest, AFingerCatchesMovingContent) {
    view->setContentOffsetInDuration({0, -2400}, 2.0f);
    seconds(0.5);
    float caught = view->contentOffset().y;
    down({300, 400});
    seconds(1);
    EXPECT_EQ(view->contentOffset().y, caught);
    // Lifting the finger must not resume the interrupted animation.
    up({300, 400});
    seconds(2);
    EXPECT_EQ(view->contentOffset().y, caught);
}

TEST_F(ScrollViewTest, OnlyTouchesThatBeginInsideAShownEnabledViewScrollIt) {
    view->setContentOffset({0, -1000});
    drag({50, 400}, {50, 800});  // left of the view
    EXPECT_EQ(view->contentOffset().y, -1000);
    view->setTouchEnabled(false);
    drag({300, 400}, {300, 800});
    EXPECT_EQ(view->contentOffset().y, -1000);
    view->setTouchEnabled(true);
    view->setVisible(false);
    drag({300, 400}, {300, 800});
    EXPECT_EQ(view->contentOffset().y, -1000);
    view->setVisible(true);
    // The same drag now works, which shows that the two before it failed because of the settings
    // and not because of the path.
    drag({300, 400}, {300, 800});
    EXPECT_NE(view->contentOffset().y, -1000);
}

TEST_F(ScrollViewTest, TheScreensOwnListenerStillHearsTouchesOnTheView) {
    int began = 0, ended = 0;
    auto l = std::make_unique<TouchAllAtOnceListener>();
    l->onBegan = [&](const std::vector<Touch*>&) { ++began; };
    // The start location stays at 400 although the finger has moved on to 700 by the time it
    // lifts.
    l->onEnded = [&](const std::vector<Touch*>& t) { ++ended; EXPECT_NEAR(t[0]->startLocation().y, 400, 1e-3); };
    Director::instance().events().add(std::move(l), scene);
    drag({300, 400}, {300, 700});
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView) {
    Node* child = Node::create();
    view->container()->addChild(child);
    RenderQueue q;
    q.reset(Affine::identity());
    // Visiting with identity transforms keeps the clip in world points, so it can be compared with
    // the view's position and size directly.
    scene->visit(q, Affine::identity(), 255, Color3B::white());
    ASSERT_EQ(q.clips().size(), 1u);
    EXPECT_EQ(q.clips()[0].x, 100);
    EXPECT_EQ(q.clips()[0].w, 400);
    EXPECT_EQ(q.clips()[0].h, 600);
    EXPECT_STREQ(view->typeName(), "ScrollView");
}
