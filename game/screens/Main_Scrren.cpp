/*
 * Runs the main screen: items slide in and then idle in loops, while a timer sends planes across
 * the background. A touch is tested against a list of buttons, and the first one hit handles it.
 * Play leaves through Loading_Screen, whereas the shop and the wheel are pushed on top, so this
 * screen is still there when they close. update runs each frame: it frees the touch lock, rearms
 * the wheel button when Update_Speen_Bool is set and counts down to the next spin.
 */
#include "screens/Main_Scrren.h"

#include <string>

#include "action/Action.h"
#include "app/Director.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Saturating.h"
#include "base/TextNumber.h"
#include "economy/Daily_Coin.h"
#include "economy/Shop_Screen.h"
#include "platform/CommanBridge.h"
#include "platform/PlayServiceBridge.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "screens/Loading_Screen.h"
#include "shell/ArtPacks.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/PrefKeys.h"
#include "shell/Sound.h"
#include "shell/Stars.h"
#include "shell/Store.h"
#include "shell/Ui.h"
#include "storage/PreferenceStore.h"

using eng::Vec2;

namespace {
constexpr float kSpinRestX = 550;
constexpr float kSpinRestYNoSpin = 115;
constexpr float kSpinRestYSpin = 90;
constexpr float kPanelY = 23;

Vec2 spinRest(bool spinAvailable) {
    // Without a spin the button rests at 115 instead of 90, 25 higher, over the countdown panel
    // shown below it.
    return layout::screenPoint(kSpinRestX, spinAvailable ? kSpinRestYSpin : kSpinRestYNoSpin);
}

/// Bounce-out move after a wait, as every item slides in.
eng::ActionPtr slideIn(float wait, Vec2 to) {
    return eng::sequence(eng::delay(wait), eng::easeBounceOut(eng::moveTo(1.0f, to)));
}
}  // namespace

Main_Scrren::Main_Scrren() { setClassName("Main_Scrren"); }

eng::Scene* Main_Scrren::createScene() { return makeScene("Main_Scrren", [] { return new Main_Scrren(); }); }

bool Main_Scrren::init() {
    PlayServiceBridge::getInstance()->connect();

    auto& audio = eng::Audio::instance();
    audio.playMusic("bg_music.mp3", true);
    // The track is started even with music off, only at volume 0.
    audio.setMusicVolume(isMusicOn ? 0.6f : 0.0f);

    auto touch = std::make_unique<eng::TouchAllAtOnceListener>();
    touch->onBegan = [this](const std::vector<eng::Touch*>& t) { onTouchBegan(t); };
    touchListener_ = eng::Director::instance().events().add(std::move(touch), this);
    // The listener is kept in keyListener_ so that onBack can switch it off and enableKeypad can
    // switch it on again.
    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode k) { if (k == eng::KeyCode::Back) onBack(); };
    keyListener_ = eng::Director::instance().events().add(std::move(keys), this);

    // The free-choice map changes Which_Level but stores its choice under another key. Reading
    // Level_Number here brings back the level of the normal progression, or 1 when nothing is
    // stored.
    Which_Level = eng::PreferenceStore::instance().getInt(keys::Level_Number, 1);

    // The items must exist before startLoops, which runs actions on them.
    buildItems();
    startLoops();

    // The interval of 5 s is shorter than a flight of 6 or 10 s, so more than one plane can be in
    // the air.
    schedule("Plane_Effect", [this](float dt) { Plane_Effect(dt); }, 5.0f, eng::kRepeatForever, 1.0f);
    // Without the frame updates touchLock_ would stay set after the first press, and the countdown
    // would stand still.
    scheduleUpdate();
    // The shop and the wheel open at a tap, over nothing that waits: their backgrounds and pages
    // are made ready while this screen is shown (once their pack is in, in its turn).
    art::whenArrived(this, "Prepare_Shops", {art::kShopsPack}, [] {
        Shop_Screen::prepareArt();
        Daily_Coin::prepareArt();
    });
    return true;
}

void Main_Scrren::buildItems() {
    const float L = layout::scale();

    background_ = eng::Sprite::create("mainscreen_Background.png");
    background_->setPosition(layout::screenPoint(320, 568));
    // Stretched over the whole visible area, so tall and wide screens show no bare edges.
    background_->setScale(layout::rx() * BackgroundScale, layout::ry() * BackgroundScale);
    addChild(background_, 0);

    title_ = eng::Sprite::create("mainscreen_title.png");
    title_->setPosition(layout::screenPoint(308, 850));
    // Starts at nothing; the first scaling step of the loop in startLoops makes the title appear.
    title_->setScale(0);
    addChild(title_, 15);

    playBtn_ = eng::Sprite::create("mainscreen_Play.png");
    // The play button waits beyond the left edge, the top bar items above the screen and the shop
    // button below it, until startLoops brings them in.
    playBtn_->setPosition(layout::screenPoint(-200, 275));
    playBtn_->setScale(L);
    addChild(playBtn_, 15);

    soundBtn_ = eng::Sprite::create(isMusicOn ? "mainscreen_Sound.png" : "mainscreen_Sound_off.png");
    soundBtn_->setPosition(layout::screenPoint(50, 1800));
    soundBtn_->setScale(L);
    addChild(soundBtn_, 12);

    leaderBtn_ = eng::Sprite::create("Leader_Btn.png");
    leaderBtn_->setPosition(layout::screenPoint(150, 1800));
    leaderBtn_->setScale(L);
    addChild(leaderBtn_, 12);

    shopBtn_ = eng::Sprite::create("Shop_Btn.png");
    shopBtn_->setPosition(layout::screenPoint(67, -500));
    addChild(shopBtn_, 12);

    const bool spin = isSpinEnable;
    spinBtn_ = eng::Sprite::create("Level_Spiner_Front.png");
    // Starts to the right at the height where it will rest, so the slide in is purely sideways.
    spinBtn_->setPosition(layout::screenPoint(850, spin ? kSpinRestYSpin : kSpinRestYNoSpin));
    addChild(spinBtn_, 0);

    spinLights_ = eng::Sprite::create("Level_Spiner_Light_1.png");
    // The lights and the back are children of the button and placed in its own space, so they
    // follow its slide and its hops.
    spinLights_->setPosition(layout::gridPoint(64, 72));
    spinBtn_->addChild(spinLights_, 1);
    spinLights_->runAction(
        eng::repeatForever(eng::animate({"Level_Spiner_Light_1.png", "Level_Spiner_Light_2.png"}, 0.5f, 1)));

    spinBack_ = eng::Sprite::create("Level_Spiner_Back.png");
    spinBack_->setPosition(layout::gridPoint(64, 64));
    // Drawn behind the button's front at z -1 and kept as a sprite of its own, so turnWheel can
    // turn it while the front stays upright.
    spinBtn_->addChild(spinBack_, -1);

    panel_ = eng::Sprite::create("Level_Spiner_Panel.png");
    // Hidden only until the first update, which sets the visibility from isSpinEnable on every
    // frame.
    panel_->setVisible(false);
    panel_->setPosition(layout::screenPoint(850, kPanelY));
    addChild(panel_, 0);

    countdown_ = eng::Label::createWithSystemFont("", "Arial Rounded MT Bold", 25);
    countdown_->setBold(true);
    countdown_->setColor(eng::Color3B::white());
    eng::Size ps = panel_->contentSize();
    countdown_->setPosition(ps.width / 2, ps.height / 2);
    panel_->addChild(countdown_, 0);

    // Beside the Parts' items, in room none of them uses: the stars' tally along the top bar's
    // right.
    starsPanel_ = eng::Sprite::create("Stars_Total.png");
    starsPanel_->setName("Stars_Total");
    starsPanel_->setPosition(layout::screenPoint(540, 1800));
    starsPanel_->setScale(L);
    addChild(starsPanel_, 12);
    starsLabel_ = eng::Label::createWithSystemFont(std::to_string(stars::total()), "Arial Rounded MT Bold", 34);
    starsLabel_->setBold(true);
    starsLabel_->setName("Stars_Total_Count");
    starsLabel_->setColor(eng::Color3B::white());
    starsLabel_->setPosition(112, 36);
    starsPanel_->addChild(starsLabel_, 1);

    playParticle_ = eng::ParticleSystem::create("Play_Btn.plist");
    // Stays silent until playPressed moves it to the button and restarts it.
    playParticle_->stopSystem();
    playParticle_->setPosition(layout::screenPoint(365, 555));
    playParticle_->setScale(L);
    addChild(playParticle_, 100);

    ui::addBannerPlaceholder(this);
}

void Main_Scrren::startLoops() {
    const float L = layout::scale();
    using namespace eng;

    // Entry moves.
    playBtn_->runAction(sequence(delay(0.5f), easeBounceOut(moveTo(1.0f, layout::screenPoint(310, 275))), callFunc([this, L] {
        // The pulse starts once the button has arrived.
        playBtn_->runAction(repeatForever(
            sequence(delay(2.0f), repeat(sequence(scaleTo(0.5f, 0.9f * L), scaleTo(0.5f, L)), 2))));
    })));
    soundBtn_->runAction(slideIn(1.0f, layout::topBarPoint(50, 1080)));
    leaderBtn_->runAction(slideIn(1.0f, layout::topBarPoint(150, 1080)));
    shopBtn_->runAction(slideIn(1.0f, layout::screenPoint(67, 68)));
    starsPanel_->runAction(slideIn(1.0f, layout::topBarPoint(540, 1080)));
    const Vec2 rest = spinRest(isSpinEnable);
    spinBtn_->runAction(slideIn(1.0f, rest));
    // Both actions move the same sprite. The slide takes 1 s of waiting and 1 s of moving, and the
    // loop waits 2 s, so the hops cannot pull against the slide.
    spinBtn_->runAction(spinIdleLoop(2.0f, rest));
    panel_->runAction(slideIn(1.0f, layout::screenPoint(kSpinRestX, kPanelY)));

    // One round lasts 2 s: 0.5 s of rest, two swings between 0.9 and 0.5 of the layout scale in
    // 1.2 s, and 0.3 s back to full size.
    title_->runAction(repeatForever(sequence(delay(0.5f), repeat(sequence(scaleTo(0.3f, 0.9f * L), scaleTo(0.3f, 0.5f * L)), 2),
                                             scaleTo(0.3f, L))));

    // The wait of 0.5 s plus the loop's own 1.5 s puts the first pulse at 2 s, just when the slide
    // in ends.
    soundBtn_->runAction(sequence(delay(0.5f), callFunc([this, L] {
        soundBtn_->runAction(
            repeatForever(sequence(delay(1.5f), scaleTo(0.5f, 0.9f * L), scaleTo(0.5f, L), delay(2.0f))));
    })));
}

eng::ActionPtr Main_Scrren::spinIdleLoop(float wait, Vec2 rest) {
    using namespace eng;
    // The jump ends at the resting place itself, so the button hops twice on the spot. This holds
    // only if rest is where the button already stands, so a changed resting place needs a new
    // loop.
    return repeatForever(sequence(delay(wait), callFunc([this] { turnWheel(); }), delay(0.5f), jumpTo(1.0f, rest, 10, 2)));
}

void Main_Scrren::turnWheel() {
    // The angles are absolute: two full turns forward, then two back to 0, so each call finds the
    // wheel at the angle where the last one began.
    spinBack_->runAction(eng::sequence(eng::rotateTo(2.0f, 720), eng::rotateTo(2.0f, 0)));
}

void Main_Scrren::Plane_Effect(float) {
    const int n = eng::Random::range(1, 2);
    const int route = eng::Random::range(1, 4);
    auto* plane = eng::Sprite::create(eng::textnum::numbered("Main_Screen_Plane_%d.png", n));
    plane->setScale(layout::scale());
    // At z 5 the planes pass in front of the background and the wheel button, but behind the title
    // and the other buttons.
    addChild(plane, 5);

    Vec2 from, to;
    // These defaults fit the upward flight, where the picture needs no turning. The flight to the
    // right turns it by 90, the two diagonals by 45 either way.
    float seconds = 10, rotation = 0;
    switch (route) {
        case 1: {
            // One random x serves both ends, so the path is vertical; the next case does the same
            // with y for a level flight.
            float x = layout::screenPoint(float(eng::Random::range(150, 450)), 0).x;
            from = {x, layout::screenPoint(0, -100).y};
            to = {x, layout::screenPoint(0, 1300).y};
            break;
        }
        case 2: {
            float y = layout::screenPoint(0, float(eng::Random::range(150, 900))).y;
            from = {layout::screenPoint(-200, 0).x, y};
            to = {layout::screenPoint(900, 0).x, y};
            rotation = 90;
            seconds = 6;
            break;
        }
        case 3:
            from = layout::screenPoint(-200, 117);
            to = layout::screenPoint(800, 1000);
            rotation = 45;
            break;
        // Takes whatever is not 1 to 3, so from and to are set on every path.
        default:
            from = layout::screenPoint(800, 117);
            to = layout::screenPoint(-200, 1000);
            rotation = -45;
            break;
    }
    plane->setPosition(from);
    plane->setRotation(rotation);
    // Without the removal at the end, a plane would be left behind as a child every 5 s for as
    // long as the screen lives.
    plane->runAction(eng::sequence(eng::moveTo(seconds, to), eng::removeSelf()));
}

void Main_Scrren::onTouchBegan(const std::vector<eng::Touch*>& touches) {
    if (touches.empty()) return;
    const Vec2 p = ui::touchInNode(this, touches[0]->location());
    struct Button { eng::Sprite* sprite; void (Main_Scrren::*press)(); };
    // Tested in this order: where buttons overlap, the first one wins.
    const Button order[] = {
        {soundBtn_, &Main_Scrren::soundPressed},   {playBtn_, &Main_Scrren::playPressed},
        {spinBtn_, &Main_Scrren::spinPressed},     {leaderBtn_, &Main_Scrren::leaderboardPressed},
        {title_, &Main_Scrren::titlePressed},      {shopBtn_, &Main_Scrren::shopPressed},
    };
    for (const Button& b : order) {
        if (!b.sprite->boundingBox().containsPoint(p)) continue;
        // The lock holds until the next update, so two touches that arrive within one frame press
        // one button.
        if (touchLock_) return;
        touchLock_ = true;
        (this->*b.press)();
        return;
    }
}

void Main_Scrren::soundPressed() {
    eng::Audio::instance().playEffect("tap button.mp3");
    soundBtn_->runAction(ui::pressEffect());
    // Worked out once before anything changes, so the picture and the sound setting cannot
    // disagree.
    const bool turnOn = !isMusicOn;
    soundBtn_->setImage(turnOn ? "mainscreen_Sound.png" : "mainscreen_Sound_off.png");
    // One button switches music and sound together.
    sound::setAllOn(turnOn);
}

void Main_Scrren::playPressed() {
    playParticle_->setPosition(playBtn_->position());
    playParticle_->resetSystem();
    eng::Audio::instance().playEffect("level_Btn.mp3");
    playBtn_->runAction(ui::pressEffect());
    // A second tap while the switch is pending does not start it again.
    if (!isScheduled("Go_Effect")) scheduleOnce("Go_Effect", [this](float dt) { Go_Effect(dt); }, 1.0f);
}

void Main_Scrren::Go_Effect(float) {
    // Runs 1 s after the tap, which leaves time for the press effect and the particles to be seen.
    eng::Director::instance().replaceSceneFade(Loading_Screen::createScene(), 0.5f);
}

void Main_Scrren::spinPressed() {
    eng::Audio::instance().playEffect("tap button.mp3");
    // Cleared on the way out, so that when update later finds it true, it was set after this tap.
    Update_Speen_Bool = false;
    // The wheel's scene is created inside the callback, after its art pack is ready and not at the
    // tap.
    art::whenReady(this, "Wait_Art", {art::kShopsPack}, [] { eng::Director::instance().pushScene(Daily_Coin::createScene()); });
}

void Main_Scrren::leaderboardPressed() {
    eng::Audio::instance().playEffect("tap button.mp3");
    leaderBtn_->runAction(ui::pressEffect());
    PlayServiceBridge::getInstance()->submitLeaderBoardScore();
    PlayServiceBridge::getInstance()->showAllLeaderboards();
}

void Main_Scrren::titlePressed() { title_->runAction(ui::pressEffect()); }

void Main_Scrren::shopPressed() {
    eng::Audio::instance().playEffect("Button_Click.mp3");
    shopBtn_->runAction(ui::pressEffect());
    art::whenReady(this, "Wait_Art", {art::kShopsPack}, [] { eng::Director::instance().pushScene(Shop_Screen::createScene()); });
}

void Main_Scrren::onBack() {
    if (isReviewRunning) return;
    CommanBridge::getInstance()->showExitDialog();
    // Repeated presses within a second open the dialog once.
    keyListener_->setEnabled(false);
    // Must follow each time the listener is disabled: nothing else in this class enables it again,
    // and the Back key would stay dead.
    scheduleOnce("enableKeypad", [this](float dt) { enableKeypad(dt); }, 1.0f);
}

void Main_Scrren::enableKeypad(float) { keyListener_->setEnabled(true); }

void Main_Scrren::rearmSpinButton() {
    using namespace eng;
    // The running idle loop still hops to the old resting place. Left alive beside the new loop,
    // it would pull the button between heights 90 and 115.
    spinBtn_->stopAllActions();
    spinBtn_->setRotation(0);
    // Read afresh, because the visit to the wheel may have used up the spin. The position is then
    // set outright, since stopping the actions can catch the button in the middle of a hop.
    const Vec2 rest = spinRest(isSpinEnable);
    if (!isSpinEnable) {
        const Vec2 panelAt = layout::screenPoint(kSpinRestX, kPanelY);
        panel_->setPosition(panelAt);
        spinBtn_->setPosition(rest);
        panel_->runAction(slideIn(2.0f, panelAt));
        spinBtn_->runAction(slideIn(2.0f, rest));
    } else {
        spinBtn_->setPosition(rest);
    }
    // Waits 3 s, as long as the 2 s delay and 1 s move of slideIn above, so the two do not compete
    // for the position.
    spinBtn_->runAction(spinIdleLoop(3.0f, rest));
}

void Main_Scrren::update(float) {
    touchLock_ = false;

    // The panel shows whenever there is no spin, even with no countdown running; its text then
    // stays as it was, empty at first.
    panel_->setVisible(!isSpinEnable);
    if (Update_Speen_Bool) {
        // The spin wheel has just closed.
        Update_Speen_Bool = false;
        rearmSpinButton();
    }

    // A zero in either value means that no countdown is running, so nothing is computed and no
    // spin is granted.
    if (nextSpinSeconds != 0 && nextSpinTime != 0 && !isSpinEnable) {
        CommanBridge* bridge = CommanBridge::getInstance();
        // With the next spin at 5000 and the time now 4970, 30 are left. The saturating
        // subtraction stops at the limit of the type where a plain one would overflow on extreme
        // stored values.
        const int64_t left = eng::saturatingSub(nextSpinTime, bridge->getCurrentTime());
        // At exactly 0 left the spin is already due. This branch runs once per countdown, because
        // setting isSpinEnable makes the outer condition false on the next frame.
        if (left < 1) {
            prefs::Batch batch;  // the countdown over and the spin back
            bridge->stopSpinTimer();
            isSpinEnable = true;
            prefs::storeBool(keys::isSpinEnable, true);
            panel_->setVisible(false);
        } else {
            panel_->setVisible(true);
            countdown_->setString(bridge->getSecondsToHoures(long(left)));
        }
    }
}
