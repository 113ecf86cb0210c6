/*
 * Shows the route with a single level open to play, next_. init settles that level, then builds
 * the pages and circles inside a moving layer, hangs the ring in the next circle's page and puts
 * the plane on the screen itself. A tap on the visible ring starts Plane_effect, whose last action
 * calls startPlay. The plane and the layer have different parents, so scrollS_ links them: a route
 * height minus scrollS_ gives the height on the screen.
 */
#include "screens/Level_Map.h"

#include "action/Action.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "screens/LevelCircles.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/Ui.h"

using eng::Vec2;
namespace route = level_route;

Level_Map::Level_Map() { setClassName("Level_Map"); }

eng::Scene* Level_Map::createScene() { return makeScene("Level_Map", [] { return new Level_Map(); }); }

bool Level_Map::init() {
    isPoppupOpen = false;

    listen(nullptr, [this](const std::vector<eng::Touch*>& t) { onTouchEnded(t); });

    next_ = route::clampLevel(Which_Level);
    if (next_ != Which_Level) {
        // Only a damaged store gets here: the ring offers the nearest level of the route.
        ENG_LOG("level map: level %d is not on the route; showing %d", Which_Level, next_);
        Which_Level = next_;
    }

    // Needs next_ settled, because the circle states are chosen by it. It also fills scroll_ and
    // circles_, which the ring and the final scroll below rely on.
    buildRoute();

    const float L = layout::scale();
    const float x = layout::screenPoint(310, 0).x;
    scrollS_ = route::firstMapScroll(next_);

    // The ring pulses behind the next level's circle, in its page: a halo that never covers the
    // number. The page's picture is already at the layout scale.
    ring_ = eng::Sprite::create("Level_Cercal.png");
    ring_->setName("Level_Ring");
    ring_->setColor({0, 255, 0});
    ring_->setScale(1.1f);
    // The ring gets the same parent as this circle, so the circle's position can be copied without
    // conversion, and one z step less keeps the ring behind it.
    eng::Sprite* nextCircle = circle(next_);
    nextCircle->parent()->addChild(ring_, nextCircle->localZOrder() - 1);
    ring_->setPosition(nextCircle->position());
    // One cycle grows the ring to 1.5 while it fades out, rests 0.3 s, then puts size and opacity
    // back. Without that last step the ring would stay invisible after its first pulse.
    ring_->runAction(eng::repeatForever(eng::sequence(
        eng::spawn(eng::scaleTo(1.0f, 1.5f), eng::fadeTo(1.0f, 0)), eng::delay(0.3f), eng::callFunc([this] {
            ring_->setScale(1.1f);
            ring_->setOpacity(255);
        }))));

    plane_ = eng::Sprite::create("Level_PLAIN.png");
    hangBelow(plane_);
    addChild(plane_, 10);

    if (next_ == 1) {
        // Nothing won yet: the plane waits below the screen.
        plane_->setPosition(x, -100);
    } else {
        // The plane does not move with scroll_, so the scroll is taken off by hand. It rests 20
        // below the height of the last won level.
        plane_->setPosition(x, route::worldY(next_ - 1) - 20 - scrollS_);
    }

    particle_ = eng::ParticleSystem::create("Play_Btn.plist");
    particle_->stopSystem();
    particle_->setPosition(layout::gridPoint(365, 555));
    particle_->setScale(L);
    addChild(particle_, 10);

    scroll_->setPosition(0, -scrollS_);

    addHomeButton();
    ui::addBannerPlaceholder(this);
    return true;
}

void Level_Map::buildRoute() {
    const float L = layout::scale();
    scroll_ = eng::Layer::create();
    addChild(scroll_);
    for (int p = 1; p <= route::kPageCount; ++p) {
        auto* page = eng::Layer::create();
        page->setPosition(GameLayerPositionX * layout::rx(), route::kPageHeight * layout::ry() * float(p - 1));
        scroll_->addChild(page);
        auto* picture = eng::Sprite::create(route::pageImage(p));
        picture->setPosition(layout::gridPoint(320, 568));
        picture->setScale(L);
        page->addChild(picture);
        pages_[size_t(p - 1)] = picture;
    }
    // The circles hang in their page's picture; its left edge lies 130 left of the game area.
    for (int k = 1; k <= route::kLevelCount; ++k) {
        // With next_ at 7, levels 1 to 6 are Done, 7 is Next and 8 onwards are Locked.
        const auto state = k < next_    ? screens::CircleState::Done
                           : k == next_ ? screens::CircleState::Next
                                        : screens::CircleState::Locked;
        eng::Sprite* circle = screens::makeLevelCircle(k, state);
        circle->setPosition(310 * layout::rx() + 130, route::heightInPage(k) * layout::ry());
        pages_[size_t(route::pageOf(k) - 1)]->addChild(circle, 10, route::pageOf(k));
        circles_[size_t(k - 1)] = circle;
    }
    addRouteEnds(pages_.front(), pages_.back());
    addChapters(pages_, circles_);
}

void Level_Map::onTouchEnded(const std::vector<eng::Touch*>& touches) {
    if (touches.empty() || isReviewRunning || leaving_) return;
    const Vec2 p = ui::touchInNode(this, touches[0]->location());

    if (homeTapped(p)) return;
    // The ring's box is in its parent's space, so the point goes from this screen to the world and
    // from there into the page.
    const Vec2 inPage = ring_->parent()->convertToNodeSpace(convertToWorldSpace(p));
    if (ring_->isVisible() && ring_->boundingBox().containsPoint(inPage)) {
        setToucheOff(5.0f);
        eng::Audio::instance().playEffect("level_Btn.mp3");
        // Hiding the ring also closes the choice: the visibility test above fails from now on, so
        // a second tap cannot start another flight.
        ring_->setVisible(false);
        circle(next_)->runAction(ui::pressEffect());
        // The particles belong to the screen and not to the page, so the ring's position takes the
        // way back through world space.
        particle_->setPosition(convertToNodeSpace(ring_->parent()->convertToWorldSpace(ring_->position())));
        particle_->resetSystem();
        Plane_effect();
    }
}

void Level_Map::Plane_effect() {
    using namespace eng;
    const float x = layout::screenPoint(310, 0).x;
    if (next_ == 1) {
        plane_->setPosition(x, -100);
        plane_->runAction(sequence(delay(0.3f), moveTo(2.0f, {x, route::worldY(1) - 20}), delay(0.3f),
                                   callFunc([this] { startPlay(); })));
    } else {
        // The route slides down under the resting plane until the next level is just above it.
        plane_->setPosition(x, route::worldY(next_ - 1) - 20 - scrollS_);
        // With route heights of 1000 and 1150 the step is 150. The layer moves down by that much,
        // and the next level arrives where the last one stood, 20 above the plane.
        const float step = route::worldY(next_) - route::worldY(next_ - 1);
        scroll_->runAction(sequence(delay(0.3f), moveBy(1.0f, {0, -step}), delay(0.3f), callFunc([this] { startPlay(); })));
    }
}
