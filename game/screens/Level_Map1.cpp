/*
 * Shows the whole route in a vertical scroll view and lets the player pick a level other than the
 * current one. onTouchBegan keeps the start of a touch and onTouchEnded uses it to tell a scroll
 * from a tap; levelAt then finds the circle, and chooseLevel stores the choice and sends the
 * plane, whose last action calls startPlay. Pages, circles, plane and particles all hang in the
 * scroll view's container, so their positions can be copied from one to another. Diff_Level
 * carries the scroll position over to the next visit.
 */
#include "screens/Level_Map1.h"

#include <cmath>
#include <cstdlib>

#include "action/Action.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "platform/CommanBridge.h"
#include "scene/ParticleSystem.h"
#include "scene/ScrollView.h"
#include "scene/Sprite.h"
#include "screens/LevelCircles.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "shell/Ui.h"

using eng::Vec2;
namespace route = level_route;

namespace {
// A touch that travels this far is a scroll, not a choice.
constexpr float kTapDistance = 10;
}  // namespace

Level_Map1::Level_Map1() { setClassName("Level_Map1"); }

Level_Map1::~Level_Map1() {
    // Another map may have set thumbScroll to its own view before this one is destroyed; the
    // comparison leaves that newer pointer alone.
    if (thumbScroll == scrollView_) thumbScroll = nullptr;
}

eng::Scene* Level_Map1::createScene() { return makeScene("Level_Map1", [] { return new Level_Map1(); }); }

bool Level_Map1::init() {
    isPoppupOpen = false;
    listen([this](const std::vector<eng::Touch*>& t) { onTouchBegan(t); },
           [this](const std::vector<eng::Touch*>& t) { onTouchEnded(t); });

    // A number past the end is capped silently, while one below 1 is logged as an error.
    if (Which_Level > route::kLevelCount) Which_Level = route::kLevelCount;
    if (Which_Level < 1) {
        ENG_LOG("level map: level %d is not on the route; showing 1", Which_Level);
        Which_Level = 1;
    }

    const float viewHeight = ViewResolutionSize.height;
    scrollView_ = eng::ScrollView::create({kViewWidth, viewHeight});
    scrollView_->setContainerSize({kViewWidth, kContentHeight});
    scrollView_->setDirection(eng::ScrollView::Direction::Vertical);
    scrollView_->setTapDistance(kTapDistance);
    scrollView_->setPosition(0, 0);
    addChild(scrollView_);
    thumbScroll = scrollView_;

    if (!change_Level) {
        // Diff_Level is a positive distance, but the content moves down to show higher levels:
        // 1200 becomes an offset of -1200.
        scrollView_->setContentOffset({0, -Diff_Level});
    } else {
        // First visit after the last level: show the whole route once, bottom to top.
        change_Level = false;
        scrollView_->setContentOffset({0, 0});
        // The end offset puts the top of the content at the top of the view: with a view height of
        // 1136 it is -33512.
        scrollView_->setContentOffsetInDuration({0, -(kContentHeight - viewHeight)}, 2.0f);
    }

    // Comes after the scroll view, whose container it fills, and before the plane, which takes its
    // place from circles_.
    buildRoute();

    const float L = layout::scale();
    eng::Node* content = scrollView_->container();
    plane_ = eng::Sprite::create("Level_PLAIN.png");
    hangBelow(plane_);
    plane_->setPosition(circle(Which_Level)->position());
    content->addChild(plane_, 10);

    particle_ = eng::ParticleSystem::create("Play_Btn.plist");
    particle_->stopSystem();
    particle_->setPosition(layout::screenPoint(365, 0).x, 555 * layout::ry());
    particle_->setScale(L);
    content->addChild(particle_, 10);

    addHomeButton();

    // Left set, this flag would make onTouchEnded ignore every tap.
    isReviewRunning = false;
    scheduleOnce("showFullAd", [](float) { CommanBridge::getInstance()->showFullAd(); }, 0.7f);

    ui::addBannerPlaceholder(this);
    return true;
}

void Level_Map1::buildRoute() {
    const float L = layout::scale();
    eng::Node* content = scrollView_->container();
    for (int p = 1; p <= route::kPageCount; ++p) {
        auto* picture = eng::Sprite::create(route::pageImage(p));
        picture->setPosition(layout::screenPoint(320, 0).x, route::kPageHeight * float(p - 1) + 568 * layout::ry());
        picture->setScale(L);
        content->addChild(picture);
        pages_[size_t(p - 1)] = picture;
    }
    const float x = layout::screenPoint(310, 0).x;
    for (int k = 1; k <= route::kLevelCount; ++k) {
        // Free choice opens once the whole route is flown: every level has been completed.
        eng::Sprite* c = screens::makeLevelCircle(k, screens::CircleState::Done);
        c->setPosition(x, route::worldY(k));
        content->addChild(c, 10, route::pageOf(k));
        circles_[size_t(k - 1)] = c;
    }
    addRouteEnds(pages_.front(), pages_.back());
    addChapters(pages_, circles_);
}

void Level_Map1::onTouchBegan(const std::vector<eng::Touch*>& touches) {
    if (!touches.empty()) touchStart_ = touches[0]->location();
}

void Level_Map1::onTouchEnded(const std::vector<eng::Touch*>& touches) {
    if (touches.empty() || isReviewRunning || leaving_) return;
    const Vec2 world = touches[0]->location();

    // Tested before the travelled distance, so a finger that moved does not rule out the home
    // button.
    if (homeTapped(ui::touchInNode(this, world))) return;
    // Both points are in world space, so the scrolling content does not affect the result. A move
    // of 6 by 8 is a distance of 10 and already a scroll; 3 by 4 is 5 and a tap.
    if (world.distance(touchStart_) >= kTapDistance) return;  // a scroll, not a choice
    if (chosen_) return;
    const int level = levelAt(scrollView_->container()->convertToNodeSpace(world));
    if (level > 0) chooseLevel(level);
}

int Level_Map1::levelAt(Vec2 p) const {
    for (int i = 1; i <= route::kLevelCount; ++i) {
        // The plane already stands on the current level, so a tap there finds nothing and chooses
        // nothing.
        if (i == Which_Level) continue;
        if (circle(i)->boundingBox().containsPoint(p)) return i;
    }
    return 0;
}

void Level_Map1::chooseLevel(int i) {
    using namespace eng;
    // One choice per visit: the plane is on its way and the play area will follow.
    chosen_ = true;
    // Kept before Which_Level is overwritten, since the direction and length of the flight depend
    // on it.
    const int old = Which_Level;
    plane_->setRotation(i < old ? 180 : 0);

    Which_Level = i;
    // The length drops the minus sign of the vertical offset; init puts it back.
    Diff_Level = scrollView_->contentOffset().length();
    prefs::Batch batch;  // where the map stood and the level chosen there
    prefs::storeFloat(keys::Diff_Level, Diff_Level);
    prefs::storeInt(keys::Level_Change_Level_Number, i);

    Audio::instance().playEffect("level_Btn.mp3");
    circle(i)->runAction(ui::pressEffect());
    particle_->setPosition(circle(i)->position());
    particle_->resetSystem();

    const Vec2 target = circle(i)->position();
    // From 10 to 13 the plane flies directly. From 3 to 40 it is first placed at 36, and from 40
    // to 3 at 7. A gap of at least 5 keeps that starting circle between the old level and the
    // target, so it is always on the route.
    if (std::abs(old - i) < 5) {
        plane_->runAction(sequence(delay(0.5f), moveTo(1.0f, target), callFunc([this] { startPlay(); })));
    } else {
        // A long way: appear four circles short of the target and fly the last stretch.
        const Vec2 from = circle(i < old ? i + 4 : i - 4)->position();
        plane_->runAction(sequence(delay(0.5f), place(from), moveTo(1.0f, target), callFunc([this] { startPlay(); })));
    }
}
