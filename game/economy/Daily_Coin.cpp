/*
 * Builds a screen with two panels over one background: a prize wheel, and a status popup with
 * prize, time and advert-spin button. init() registers the input listeners, creates both panels at
 * scale zero and then calls showSpinWheel(), so the panels' members are set before anything is
 * shown. Buttons are marked with tags rather than callbacks, and touches arrive through one
 * listener that setToucheOff() can silence for a while. leave() is the way out and lets only its
 * first call pop the scene.
 */
#include "economy/Daily_Coin.h"


#include "action/Action.h"
#include "app/Director.h"
#include "scene/Events.h"
#include "economy/EconomyKit.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/Ui.h"

namespace {
constexpr const char* kFont = "Fredoka One.ttf";

eng::Sprite* addSprite(eng::Node* parent, const char* image, eng::Vec2 at, float scale, int z = 0) {
    auto* s = eng::Sprite::create(image);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

// Order 5000 puts the dimmer above the background at 0 and below the panels, which are added at
// 5100.
eng::ColorLayer* addDimmer(eng::Node* parent) {
    auto* d = eng::ColorLayer::create({0, 0, 0, 100});
    d->setScale(layout::scale() * BackgroundScale);
    parent->addChild(d, 5000);
    return d;
}
}  // namespace

Daily_Coin::Daily_Coin() { setClassName("Daily_Coin"); }

eng::Scene* Daily_Coin::createScene() { return makeScene("Daily_Coin", [] { return new Daily_Coin(); }); }

// Names four of the images that init() and the two build methods use, so a picture renamed there
// has to be renamed here too.
void Daily_Coin::prepareArt() { eng::Director::instance().prepareArt({"Daily_Reword_Bg_2.png", "Daily_Reword_Spinner_Main.png", "EarnCoin_Popup.png", "Level_btn_Home.png"}); }

bool Daily_Coin::init() {
    auto touch = std::make_unique<eng::TouchAllAtOnceListener>();
    touch->onBegan = [this](const std::vector<eng::Touch*>& t) { onTouchBegan(t); };
    // The listener is moved into the dispatcher, and the pointer it returns is kept so that
    // touches can be switched off and on later.
    touchListener_ = eng::Director::instance().events().add(std::move(touch), this);
    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode k) { if (k == eng::KeyCode::Back) onBack(); };
    keyListener_ = eng::Director::instance().events().add(std::move(keys), this);

    background_ = addSprite(this, "Daily_Reword_Bg_2.png", layout::screenPoint(320, 568),
                            layout::scale() * BackgroundScale);
    buildWheelPanel();
    buildStatusPopup();
    showSpinWheel(true);
    ui::addBannerPlaceholder(this);
    return true;
}

void Daily_Coin::buildWheelPanel() {
    const float L = layout::scale();
    wheelDimmer_ = addDimmer(this);
    wheelPanel_ = layout::gameAreaLayer();
    addChild(wheelPanel_, 5100);

    wheel_ = addSprite(wheelPanel_, "Daily_Reword_Spinner_Main.png", layout::gridPoint(320, 530), L);
    wheel_->setRotation(0);
    frame_ = addSprite(wheelPanel_, "Daily_Reword_Spinner_Frame.png", layout::gridPoint(320, 568), L);
    auto* lights = eng::Sprite::create("Daily_Reword_Spinner_Light_1.png");
    // The lights are a child of the frame, so half its content size centres them and they take on
    // its scale: a frame of 600 by 600 puts them at 300, 300.
    const eng::Size fs = frame_->contentSize();
    lights->setPosition(fs.width / 2, fs.height / 2);
    frame_->addChild(lights);
    lights->runAction(eng::repeatForever(
        eng::animate({"Daily_Reword_Spinner_Light_1.png", "Daily_Reword_Spinner_Light_2.png"}, 0.5f, 1)));

    pointer_ = addSprite(wheelPanel_, "Daily_Reword_Spinner_Arrow.png", layout::gridPoint(321.999298f, 849.996521f), L);
    // Moves the pivot to three quarters of the pointer's height, so it turns about that point and
    // not its middle. The position above refers to the same point.
    pointer_->setAnchorPoint({0.5f, 0.75f});
    spinBtn_ = addSprite(wheelPanel_, "Daily_Reword_Spinner_Btn.png", layout::gridPoint(311, 136), L);
    spinBtn_->setTag(kSpinTag);
    // Placed from scaled screen coordinates corrected by the game layer's offsets, not by
    // gridPoint() like its neighbours. With rx and ry at 1 and the offsets at 0 it sits at 68,
    // 1070.
    homeBtn_ = addSprite(wheelPanel_, "Level_btn_Home.png",
                         {68 * layout::rx() - GameLayerPositionX,
                          1070 * layout::ry() + GameLayerPositionY - LongdeviceScaleYDiff},
                         L);
    // The popup's close button carries the same tag, so one tag covers leaving from either panel.
    homeBtn_->setTag(kLeaveTag);

    spinReady_ = false;
    // Zero scale hides the panel with all its children, whose own scales stay as set. The dimmer
    // is a sibling, not a child, and needs its own call.
    wheelPanel_->setScale(0);
    wheelDimmer_->setScale(0);
}

void Daily_Coin::buildStatusPopup() {
    const float L = layout::scale();
    const float rx = layout::rx(), ry = layout::ry();
    statusDimmer_ = addDimmer(this);
    statusPanel_ = layout::gameAreaLayer();
    addChild(statusPanel_, 5100);

    auto* card = addSprite(statusPanel_, "EarnCoin_Popup.png", layout::gridPoint(320, 568), L);
    addSprite(card, "EarnCoin_Popup_Back.png", {210 * rx, 248 * ry}, 1, -1);
    // Children of the card inherit its scale L, so L is not applied again here: with L at 0.5 the
    // glow shows at 0.4.
    glow_ = addSprite(card, "EarnCoin_Light.png", {218 * rx, 270 * ry}, 0.8f, -1);

    heading_ = addSprite(statusPanel_, "sp_SpinWheelDonePopup_bg_Text.png", layout::gridPoint(320, 740), L);
    coin_ = addSprite(statusPanel_, "EarnCoin_Coin.png", layout::gridPoint(418, 558), L);

    prizeLabel_ = eng::Label::createWithTTF("", kFont, 30, {}, eng::TextAlign::Center);
    prizeLabel_->setColor(economy::kInk);
    prizeLabel_->setPosition(layout::gridPoint(240, 545));
    prizeLabel_->setScale(L);
    statusPanel_->addChild(prizeLabel_);

    // Has a zero scale of its own, so it stays hidden even when the panel is scaled up, until
    // something sets its scale.
    coinBox_ = addSprite(statusPanel_, "MN_coin_box.png", layout::gridPoint(320, 530), 0);

    auto* timeBox = addSprite(statusPanel_, "EarnCoin_Time_Btn.png", layout::gridPoint(320, 243), L);
    timeLabel_ = eng::Label::createWithTTF("", kFont, 40, {}, eng::TextAlign::Center);
    timeLabel_->setColor(economy::kInk);
    timeLabel_->setBold(true);
    const eng::Size ts = timeBox->contentSize();
    timeLabel_->setPosition(ts.width / 2, ts.height / 2);
    timeBox->addChild(timeLabel_);
    setTimeLabel();

    advertSpinBtn_ = addSprite(statusPanel_, "EarnCoin_Spin_Again.png", layout::gridPoint(310, 385), L);
    advertSpinBtn_->setTag(kAdvertSpinTag);
    const eng::Size bs = advertSpinBtn_->contentSize();
    // Sits 13 units in from the button's far edges: on a button of 200 by 100 its centre is at
    // 187, 87.
    auto* badge = addSprite(advertSpinBtn_, "MN_red.png", {bs.width - 13, bs.height - 13}, 1, 5);
    badgeLabel_ = eng::Label::createWithTTF("", kFont, 36, {}, eng::TextAlign::Center);
    badgeLabel_->setColor(eng::Color3B::white());
    badgeLabel_->setBold(true);
    const eng::Size rs = badge->contentSize();
    badgeLabel_->setPosition(rs.width / 2, rs.height / 2);
    badge->addChild(badgeLabel_);

    closeBtn_ = addSprite(statusPanel_, "EarnCoin_close.png", layout::gridPoint(522, 802), L);
    closeBtn_->setTag(kLeaveTag);

    statusPanel_->setScale(0);
    statusDimmer_->setScale(0);
}

void Daily_Coin::setToucheOff(float seconds) {
    touchListener_->setEnabled(false);
    // Drops an earlier timer so the latest call decides. A call for 1 second followed half a
    // second later by one for 2 seconds turns touches on 2.5 seconds after the first, not after 1.
    // The Back key has its own listener and keeps working meanwhile.
    unschedule("setTouche");
    scheduleOnce("setTouche", [this](float dt) { setTouche(dt); }, seconds);
}

void Daily_Coin::setTouche(float) { touchListener_->setEnabled(true); }

void Daily_Coin::removePanel() { leave(); }

void Daily_Coin::leave() {
    // A second Back, or Back while the delayed close is pending, must not pop the screen below.
    if (leaving_) return;
    leaving_ = true;
    // Raised before the pop, so code that runs once this screen is gone already finds it true.
    Update_Speen_Bool = true;
    unscheduleUpdate();
    eng::Director::instance().popScene();
}
