/*
 * Builds the rating popup and turns taps into calls on CommanBridge. init stacks the panel on a
 * dimmed backdrop, hides both action buttons and registers one touch listener, whose first touch
 * goes to onTouchBegan. That method tests contact, rate, close and then the stars, and a star tap
 * goes through pickStars, which decides which action button can be seen. The global
 * isReviewRunning is true from the end of init until cleanup.
 */
#include "screens/RatePopup.h"

#include "action/Action.h"
#include "app/Director.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "platform/CommanBridge.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace {
constexpr int kStarTag = 101;
constexpr int kContactTag = 201;
constexpr int kRateTag = 202;

// A bounding box is in the coordinates of the item's parent, so p must be in that space too. Here
// the items are direct children of the panel.
bool hits(eng::Node* item, eng::Vec2 p) { return item->boundingBox().containsPoint(p); }
}  // namespace

RatePopup::RatePopup() { setClassName("RatePopup"); }

bool RatePopup::init() {
    if (!eng::Layer::init()) return false;
    const float xf = layout::rx(), yf = layout::ry();
    const bool portrait = screenSize.width < screenSize.height;
    // Its items are laid out on the 640 x 1136 game area; on tall and wide screens that area sits
    // off the origin, and so must the popup, or its panel hangs off-centre.
    setPosition(GameLayerPositionX, GameLayerPositionY);

    menu = eng::Node::create();
    menu->setPosition(0, 0);
    addChild(menu);

    // The backdrop dims the screen and, being a disabled item, takes no action of its own.
    backdrop = eng::Sprite::create("RP_BG.png");
    backdrop->setOpacity(150);
    backdrop->setPosition(portrait ? eng::Vec2{320, 568} : eng::Vec2{568, 320});
    backdrop->setScale(xf, yf);
    menu->addChild(backdrop);

    panel = eng::Sprite::create("RP_Back_Panel.png");
    // Children are placed in the parent's unscaled content size, so half of it is the centre
    // whatever the backdrop's scale.
    eng::Size bs = backdrop->contentSize();
    panel->setPosition(bs.width / 2, bs.height / 2);
    panel->setScale(xf, yf);
    // The panel must not fade with the dimmed backdrop.
    panel->setCascadeOpacity(false);
    backdrop->addChild(panel);
    eng::Size ps = panel->contentSize();

    title = eng::Sprite::create("RP_Rate_Us.png");
    title->setPosition(ps.width * 0.5f, ps.height * 0.83f);
    panel->addChild(title);

    close = eng::Sprite::create("Rate_Close_Button.png");
    close->setPosition(537, 368);
    panel->addChild(close);

    for (int i = 0; i < 5; ++i) {
        stars[i] = eng::Sprite::create("RP_Star_Off.png");
        stars[i]->setTag(kStarTag + i);
        // The centres are 99 apart: 93, 192, 291, 390 and 489.
        stars[i]->setPosition(93 + 99 * i, ps.height * 0.55f);
        panel->addChild(stars[i]);
        litStars[i] = eng::Sprite::create("RP_Star_On.png");
        eng::Size ss = stars[i]->contentSize();
        litStars[i]->setPosition(ss.width * 0.5f, ss.height * 0.49f);
        litStars[i]->setVisible(false);
        stars[i]->addChild(litStars[i]);
    }

    contact = eng::Sprite::create("RP_Contect.png");
    contact->setTag(kContactTag);
    contact->setPosition(ps.width * 0.5f, ps.height * 0.25f);
    // Contact and rate share one spot. Both start at scale 0, so neither shows before the first
    // star is picked.
    contact->setScale(0);
    panel->addChild(contact);

    rate = eng::Sprite::create("RP_Rate.png");
    rate->setTag(kRateTag);
    rate->setPosition(ps.width * 0.5f, ps.height * 0.25f);
    rate->setScale(0);
    panel->addChild(rate);

    auto listener = std::make_unique<eng::TouchAllAtOnceListener>();
    listener->onBegan = [this](const std::vector<eng::Touch*>& touches) {
        if (!touches.empty()) onTouchBegan(touches.front());
    };
    eng::Director::instance().events().add(std::move(listener), this);

    // Set last, so a popup that fails in the base init leaves the flag as it was.
    isReviewRunning = true;
    return true;
}

void RatePopup::cleanup() {
    isReviewRunning = false;
    eng::Layer::cleanup();
}

void RatePopup::onTouchBegan(eng::Touch* touch) {
    eng::Vec2 p = panel->convertToNodeSpace(touch->location());
    // A button still playing its 0.6 s press effect ignores taps, so a quick double tap makes one
    // bridge call, not two.
    auto tapped = [&](eng::Node* item) { return hits(item, p) && item->numberOfRunningActions() == 0; };
    auto press = [this](eng::Node* item) {
        eng::Audio::instance().playEffect("tap button.mp3");
        jellyEffect(item);
    };
    if (tapped(contact)) {
        press(contact);
        CommanBridge::getInstance()->contactUs();
        return;
    }
    if (tapped(rate)) {
        press(rate);
        CommanBridge::getInstance()->giveRate();
        return;
    }
    if (tapped(close)) {
        press(close);
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (!hits(stars[i], p)) continue;
        // Tapping the star that already is the rating changes nothing.
        if (i + 1 != rating) pickStars(i + 1);
        return;
    }
}

void RatePopup::pickStars(int count) {
    // All go dark first, so that dropping from 5 to 2 leaves just the first two lit.
    for (auto* lit : litStars) lit->setVisible(false);
    for (int i = 0; i < count; ++i) litStars[i]->setVisible(true);
    rating = count;
    bool low = count < 4;
    rate->setScale(low ? 0.0f : 1.0f);
    contact->setScale(low ? 1.0f : 0.0f);
}

void RatePopup::jellyEffect(eng::Node* node) {
    const float xf = layout::rx(), yf = layout::ry();
    node->runAction(eng::sequence(eng::scaleTo(0.2f, xf * 0.9f, yf), eng::scaleTo(0.2f, xf, yf * 0.9f),
                                  eng::scaleTo(0.2f, layout::scale())));
}
