/*
 * Builds the coin shop and holds its timers for ignoring input; its touch and advert handling are
 * defined with the same class elsewhere. init() resets the shared popup flag, registers the two
 * listeners, then lays out the background, the game-area layer, the card, the balance and the
 * offer tile. Touches can be switched off for a while through a named timer, and the Back key
 * starts disabled. Leaving goes through leave(), which raises Update_Bool and pops the scene once.
 */
#include "economy/Coin_Shop_Screen.h"

#include <string>

#include "action/Action.h"
#include "app/Director.h"
#include "scene/Events.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/Ui.h"

namespace {
constexpr const char* kFont = "Fredoka One.ttf";

// Text is centred and white; the caller sets the position and adds the label to a parent.
eng::Label* whiteLabel(const std::string& text, float size) {
    auto* l = eng::Label::createWithTTF(text, kFont, size, {}, eng::TextAlign::Center);
    l->setColor(eng::Color3B::white());
    return l;
}
}  // namespace

Coin_Shop_Screen::Coin_Shop_Screen() { setClassName("Coin_Shop_Screen"); }

eng::Scene* Coin_Shop_Screen::createScene() { return makeScene("Coin_Shop_Screen", [] { return new Coin_Shop_Screen(); }); }

// gameArea_ must exist before the card and buildOfferTile() add children to it. The back button
// and the balance are children of the screen itself, so their positions are in the screen's space
// and not in the game area's.
bool Coin_Shop_Screen::init() {
    // A popup flag left over from another screen would route every touch to a popup that is
    // not here.
    isPoppupOpen = false;

    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode k) { if (k == eng::KeyCode::Back) onBack(); };
    // The listener object is handed over with the move; the member is a plain pointer kept for
    // switching it on and off.
    keyListener_ = eng::Director::instance().events().add(std::move(keys), this);
    // Back does nothing in the first second.
    keyListener_->setEnabled(false);
    scheduleOnce("enableKeypad", [this](float dt) { enableKeypad(dt); }, 1.0f);

    auto touch = std::make_unique<eng::TouchAllAtOnceListener>();
    touch->onBegan = [this](const std::vector<eng::Touch*>& t) { onTouchBegan(t); };
    touchListener_ = eng::Director::instance().events().add(std::move(touch), this);

    const float L = layout::scale();
    const float rx = layout::rx(), ry = layout::ry();
    background_ = eng::Sprite::create("Daily_Reword_Bg_2.png");
    background_->setScale(L * BackgroundScale);
    background_->setPosition(layout::screenPoint(320, 568));
    addChild(background_);

    gameArea_ = layout::gameAreaLayer();
    addChild(gameArea_);

    card_ = eng::Sprite::create("Coin_Shop_popup.png");
    card_->setScale(rx, ry);
    card_->setPosition(layout::gridPoint(320, 538));
    gameArea_->addChild(card_);

    coinIcon_ = eng::Sprite::create("COIN.png");
    coinIcon_->setScale(L);
    coinIcon_->setPosition(layout::topBarPoint(268, 1090));
    addChild(coinIcon_);

    coinLabel_ = whiteLabel(std::to_string(Coin_Total), 40);
    coinLabel_->setPosition(layout::topBarPoint(350, 1090));
    addChild(coinLabel_);

    buildOfferTile();

    backBtn_ = eng::Sprite::create("setting_Back.png");
    backBtn_->setPosition(layout::topBarPoint(53, 1084));
    addChild(backBtn_, 10);

    ui::addBannerPlaceholder(this);
    return true;
}

// The tile's parent is gameArea_, so touch points have to be converted to that layer's space
// before they are tested against it. The icon, amount, text and media picture are children of the
// tile and move and squash with it.
void Coin_Shop_Screen::buildOfferTile() {
    const float rx = layout::rx(), ry = layout::ry();
    tile_ = eng::Sprite::create("Coin_Shop_popup_level.png");
    tile_->setScale(rx, ry);
    tile_->setPosition(layout::gridPoint(320, 800));
    gameArea_->addChild(tile_, 0, kOfferTag);

    auto* icon = eng::Sprite::create("Coin_Level_1.png");
    icon->setScale(rx, ry);
    icon->setPosition(64 * rx, 54 * ry);
    tile_->addChild(icon);

    auto* amount = whiteLabel(std::to_string(kCoinsPerAdvert), 40);
    amount->setScale(rx, ry);
    amount->setPosition(164, 52);
    tile_->addChild(amount);

    auto* text = whiteLabel("WATCH \n REWARDED ADS", 30);
    text->setScale(rx, ry);
    text->setPosition(330, 60);
    tile_->addChild(text);

    auto* media = eng::Sprite::create("MN_media1.png");
    media->setScale(rx, ry);
    media->setPosition(448 * rx, 66 * ry);
    tile_->addChild(media);
    media->runAction(eng::repeatForever(eng::animate({"MN_media1.png", "MN_media2.png"}, 2.0f, 1)));
}

// A new call cancels the pending timer, so the latest call decides, even when it is shorter: off
// for 1.0 s, then 0.5 s asked for 0.3 s later, gives touches back at 0.8 s. Without the unschedule
// the older timer could end the newer pause early.
void Coin_Shop_Screen::setToucheOff(float seconds) {
    touchListener_->setEnabled(false);
    unschedule("setTouche");
    scheduleOnce("setTouche", [this](float dt) { setTouche(dt); }, seconds);
}

void Coin_Shop_Screen::setTouche(float) { touchListener_->setEnabled(true); }

void Coin_Shop_Screen::enableKeypad(float) { keyListener_->setEnabled(true); }

void Coin_Shop_Screen::leave() {
    // The back button's pop and the Back key must not both pop (that would take the shop too).
    if (leaving_) return;
    // Set before the pop, so a touch or Back key handled after this point finds the screen already
    // leaving.
    leaving_ = true;
    Update_Bool = true;
    eng::Director::instance().popScene();
}
