/*
 * Decorates the route and handles input for a level map, funnelling each way out through one
 * latch. Taps reach the handlers given to listen(), and a home tap or the back key ends in
 * goHome(), while startPlay() leads into the play area. Both exits test and set leaving_, so
 * whichever comes first wins. listen() has to run before setToucheOff(), and addHomeButton()
 * before homeTapped(), because they use the pointers those calls store.
 */
#include "screens/LevelMapScreen.h"

#include "app/Director.h"
#include "base/TextNumber.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "gameplay/Play_area.h"
#include "platform/CommanBridge.h"
#include "scene/Sprite.h"
#include "screens/LevelCircles.h"
#include "screens/LevelRoute.h"
#include "screens/Main_Scrren.h"
#include "shell/ArtPacks.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/Ui.h"

void LevelMapScreen::prepareArt() {
    std::vector<std::string> images = {"Level_Cercal.png", "Level_PLAIN.png", "Level_Done_Badge.png",
                                       "setting_Home.png", "start_Text.png", "End_Text.png"};
    // Pages 2 to 30 share one picture, so the list names "Level_Bg_2.png" 29 times.
    for (int p = 1; p <= level_route::kPageCount; ++p) images.push_back(level_route::pageImage(p));
    std::vector<eng::Director::TextAhead> numbers;
    // Font and size must match what makeLevelCircle() asks for, hence the shared helper: level 99
    // is prepared at 50, level 100 at 37.
    for (int level = 1; level <= level_route::kLevelCount; ++level)
        numbers.push_back({std::to_string(level), screens::kCircleNumberFont, screens::circleNumberSize(level)});
    eng::Director::instance().prepareArt(images, numbers);
}

// Ownership of both listeners moves to the event dispatcher; the fields keep only plain pointers
// to them.
void LevelMapScreen::listen(TouchHandler began, TouchHandler ended) {
    auto touch = std::make_unique<eng::TouchAllAtOnceListener>();
    if (began) touch->onBegan = std::move(began);
    touch->onEnded = std::move(ended);
    touchListener_ = eng::Director::instance().events().add(std::move(touch), this);
    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode k) { if (k == eng::KeyCode::Back) onBack(); };
    keyListener_ = eng::Director::instance().events().add(std::move(keys), this);
}

void LevelMapScreen::addHomeButton() {
    home_ = eng::Sprite::create("setting_Home.png");
    home_->setPosition(layout::topBarPoint(53, 1084));
    addChild(home_, 10);
}

bool LevelMapScreen::homeTapped(eng::Vec2 p) {
    if (!home_->boundingBox().containsPoint(p)) return false;
    // Touches stay off for 1 s, longer than the 0.5 s until Navigate_Map. The back key still works
    // in between, and leaving_ drops the later request.
    setToucheOff(1.0f);
    eng::Audio::instance().playEffect("Button_Click.mp3");
    home_->runAction(ui::pressEffect());
    scheduleOnce("Navigate_Map", [this](float dt) { Navigate_Map(dt); }, 0.5f);
    return true;
}

void LevelMapScreen::addRouteEnds(eng::Node* firstPage, eng::Node* lastPage) {
    auto* start = eng::Sprite::create("start_Text.png");
    start->setPosition(130 + 310, 70);
    firstPage->addChild(start, 10);
    auto* end = eng::Sprite::create("End_Text.png");
    end->setPosition(130 + 310, 70);
    lastPage->addChild(end, 10);
}

// The circles must already be placed, since the names take their positions from them. Null entries
// are skipped.
void LevelMapScreen::addChapters(const std::array<eng::Sprite*, level_route::kPageCount>& pages,
                                 const std::array<eng::Sprite*, level_route::kLevelCount>& circles) {
    namespace route = level_route;
    for (int p = 1; p <= route::kPageCount; ++p) {
        eng::Sprite* picture = pages[size_t(p - 1)];
        // Page 4 holds levels 12 to 15 and gets chapter 2. The last page returns 0 and so carries
        // no region.
        const int c = route::chapterOfPage(p);
        if (!picture || c < 1) continue;
        auto* region = eng::Sprite::create(eng::textnum::numbered("Map_Region_%d.png", c));
        region->setName("Map_Region");
        region->setPosition(picture->contentSize().width / 2, picture->contentSize().height / 2);
        picture->addChild(region, 1);
    }
    for (int c = 1; c <= route::kChapterCount; ++c) {
        eng::Sprite* first = circles[size_t(route::chapterStart(c) - 1)];
        eng::Sprite* picture = pages[size_t(route::pageOf(route::chapterStart(c)) - 1)];
        if (!first || !picture || !first->parent()) continue;
        auto* name = eng::Sprite::create(eng::textnum::numbered("Map_Chapter_%d.png", c));
        name->setName("Map_Chapter");
        name->setScale(0.95f);
        // The circle may hang under a node other than the picture, so its position goes through
        // world space.
        const eng::Vec2 at = picture->convertToNodeSpace(first->parent()->convertToWorldSpace(first->position()));
        // Beside the circle, clear of the route's swing (70 either side of it).
        name->setPosition(at.x + (c % 2 ? -215.0f : 215.0f), at.y);
        picture->addChild(name, 5);
    }
}

void LevelMapScreen::hangBelow(eng::Sprite* plane) {
    // The plane's picture is 84 high and the number sits in the middle of a 112 circle: hung
    // from 1.2 of its height, the plane's top lies 17 below the point, under the number.
    if (plane) plane->setAnchorPoint({0.5f, 1.2f});
}

void LevelMapScreen::setToucheOff(float t) {
    touchListener_->setEnabled(false);
    scheduleOnce("setTouche", [this](float dt) { setTouche(dt); }, t);
}

void LevelMapScreen::setTouche(float) { touchListener_->setEnabled(true); }

void LevelMapScreen::Navigate_Map(float) { goHome(); }

// The flag outlasts the popup by 0.3 s, so a second press within that time does not leave the map
// either.
void LevelMapScreen::onBack() {
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    goHome();
}

void LevelMapScreen::goHome() {
    if (leaving_) return;
    leaving_ = true;
    eng::Director::instance().replaceSceneFade(Main_Scrren::createScene(), 0.5f);
}

void LevelMapScreen::startPlay() {
    if (leaving_) return;
    // Set before the wait for the art, not in its callback, so taps and back presses during the
    // wait cannot start another scene change.
    leaving_ = true;
    art::whenReady(this, "Wait_Art", {art::kPlayPack, art::kLevelPacks},
                   [] { eng::Director::instance().replaceSceneFade(Play_area::createScene(), 0.5f); });
}
