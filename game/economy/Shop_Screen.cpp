/*
 * Builds the plane shop's page and handles its entry lock, its way out and its coin refresh. init
 * registers the touch and key listeners, lays out the scrolling list and the top bar, and then
 * locks input while the list glides to its top. buildList fills the 1-based arrays of planes,
 * price labels, slots and markers, which the touch handlers later index by model or group number.
 * Ownership is read from the preference store, the chosen models from Shop_Hint_Int and the
 * balance from Coin_Total, which the wheel screen also raises.
 */
#include "economy/Shop_Screen.h"

#include <string>

#include "action/Action.h"
#include "app/Director.h"
#include "scene/Events.h"
#include "base/Log.h"
#include "base/TextNumber.h"
#include "economy/EconomyKit.h"
#include "scene/Label.h"
#include "scene/ScrollView.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/PrefKeys.h"
#include "shell/Ui.h"
#include "storage/PreferenceStore.h"

namespace {
constexpr const char* kFont = "Fredoka One.ttf";
constexpr float kListHeight = 1660;

std::string planeImage(const char* stem, int n) { return stem + std::to_string(n) + ".png"; }

eng::Label* inkLabel(const std::string& text, float size) {
    auto* l = eng::Label::createWithTTF(text, kFont, size);
    l->setColor(economy::kInk);
    return l;
}
}  // namespace

Shop_Screen::Shop_Screen() { setClassName("Shop_Screen"); }

eng::Scene* Shop_Screen::createScene() { return makeScene("Shop_Screen", [] { return new Shop_Screen(); }); }

void Shop_Screen::prepareArt() { eng::Director::instance().prepareArt({"Shop_BG.png", "Shop_Penal.png", "Shop_Hint.png", "COIN.png"}); }

bool Shop_Screen::init() {
    auto touch = std::make_unique<eng::TouchAllAtOnceListener>();
    touch->onBegan = [this](const std::vector<eng::Touch*>& t) { onTouchBegan(t); };
    touch->onEnded = [this](const std::vector<eng::Touch*>& t) { onTouchEnded(t); };
    // Must be registered before the start-up lock below, because setToucheOff uses touchListener_
    // without a check.
    touchListener_ = eng::Director::instance().events().add(std::move(touch), this);
    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode k) { if (k == eng::KeyCode::Back) onBack(); };
    keyListener_ = eng::Director::instance().events().add(std::move(keys), this);

    const float L = layout::scale();
    background_ = eng::Sprite::create("Shop_BG.png");
    background_->setScale(L * BackgroundScale);
    background_->setPosition(layout::screenPoint(320, 568));
    addChild(background_);

    // The panel only carries the list; its odd place puts the list's corner at the screen's.
    panel_ = eng::Sprite::create("Shop_Penal.png");
    panel_->setPosition(ViewResolutionSize.width / screenSize.width + GameLayerPositionX,
                        ViewResolutionSize.height / screenSize.height - LongdeviceScaleYDiff);
    panel_->setScale(layout::rx(), layout::ry());
    addChild(panel_);

    buildList();
    buildTopBar();

    // Start-up lock: no taps for 2.5 s, no dragging while the list glides to its top.
    setToucheOff(2.5f);
    // Dragging has a lock of its own, since disabling touchListener_ only stops taps. The 2.3 s
    // outlasts the 2.0 s glide started in buildList, so a drag cannot cut into it.
    scroll_->setTouchEnabled(false);
    runAction(eng::sequence(eng::delay(2.3f), eng::callFunc([this] { scroll_->setTouchEnabled(true); })));

    ui::addBannerPlaceholder(this);
    return true;
}

void Shop_Screen::buildList() {
    const float L = layout::scale();
    scroll_ = eng::ScrollView::create(ViewResolutionSize);
    panel_->addChild(scroll_);
    eng::Node* list = scroll_->container();

    // Slots are kept after grid scaling, so the planes here and the markers, both now and in
    // choosePlane, share the same places. Index 0 stays unused.
    for (int n = 1; n <= shop::kPlaneCount; ++n) {
        const eng::Vec2 slot = shop::slotOf(n);
        slots_[n] = layout::gridPoint(slot.x, slot.y);
    }

    auto& store = eng::PreferenceStore::instance();
    eng::Label* separators[2] = {};
    for (int n = 1; n <= shop::kPlaneCount; ++n) {
        auto* plane = eng::Sprite::create(planeImage("Shop_Plane_", n));
        plane->setPosition(slots_[n]);
        list->addChild(plane);
        planes_[n] = plane;

        // Shadow, coin and price are children of the plane: their positions are offsets in its own
        // space, and they follow it when choosePlane plays the press effect.
        auto* shadow = eng::Sprite::create(planeImage("Shop_Plane_Sadow_", n));
        shadow->setPosition(65, 19);
        plane->addChild(shadow, -1);

        auto* coin = eng::Sprite::create("COIN.png");
        coin->setPosition(65, -30);
        coin->setScale(0.5f);
        coin->setVisible(false);
        // The tag is how isOwnedOnScreen and planeTapped find this coin again; its visibility is
        // what they take as "not owned".
        plane->addChild(coin, -1, kPriceCoinTag);

        auto* price = inkLabel(std::to_string(shop::priceOf(n)), 30);
        price->setPosition(20, -30);
        price->setVisible(false);
        plane->addChild(price);
        priceLabels_[n] = price;

        // Models 6 and 12 end groups 1 and 2. Both separators are used unchecked after the loop,
        // so the catalogue has to reach at least model 12.
        if (n == 6 || n == 12) {
            auto* line = inkLabel(std::string(50, '-'), 30);
            list->addChild(line);
            separators[n == 6 ? 0 : 1] = line;
        }

        // Coin and price label show and hide together, here and on purchase. Showing the coin for
        // an owned plane would make a tap charge for it again.
        if (!store.getBool(eng::textnum::numbered(keys::Plane_Shop_fmt, n))) {
            coin->setVisible(true);
            price->setVisible(true);
        }
    }
    separators[0]->setPosition(layout::gridPoint(304, 515));
    separators[1]->setPosition(layout::gridPoint(304, 1065));

    scroll_->setViewSize(ViewResolutionSize);
    scroll_->setContainerSize({panel_->contentSize().width, kListHeight});
    scroll_->setDirection(eng::ScrollView::Direction::Vertical);
    scroll_->setPosition(320, 568);
    scroll_->setContentOffset({0, 0});
    scroll_->setScale(L);
    // The list opens at its bottom rows and glides up to its top.
    const eng::Size view = scroll_->viewSize();
    // Offset 0 shows the bottom of the content and a negative offset its top: a view 1136 high
    // ends at 1136 - 1660 = -524.
    scroll_->setContentOffsetInDuration({0, view.height - kListHeight}, 2.0f);

    for (int g = 1; g <= shop::kGroupCount; ++g) {
        int chosen = Shop_Hint_Int[g];
        // The chosen number indexes slots_, so one outside the catalogue must not get through. A
        // model of another group is refused too: 5 stored for group 2 becomes 7. Only the value in
        // memory changes here; choosePlane is what stores a choice.
        if (!shop::isPlane(chosen) || shop::groupOf(chosen) != g) {
            ENG_LOG("plane shop: group %d has no valid chosen plane (%d); showing plane %d", g, chosen,
                    shop::firstOfGroup(g));
            chosen = shop::firstOfGroup(g);
            Shop_Hint_Int[g] = chosen;
        }
        auto* marker = eng::Sprite::create("Shop_Hint.png");
        marker->setScale(layout::rx(), layout::ry());
        marker->setColor(economy::kInk);
        marker->setPosition(slots_[chosen]);
        list->addChild(marker);
        marker->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1.0f, 0.9f * L), eng::scaleTo(1.0f, L))));
        markers_[g] = marker;
    }
}

void Shop_Screen::buildTopBar() {
    coinIcon_ = eng::Sprite::create("COIN.png");
    coinIcon_->setScale(layout::rx(), layout::ry());
    coinIcon_->setPosition(layout::topBarPoint(268, 1090));
    addChild(coinIcon_);

    coinLabel_ = inkLabel(std::to_string(Coin_Total), 40);
    coinLabel_->setPosition(layout::topBarPoint(350, 1090));
    addChild(coinLabel_);

    backBtn_ = eng::Sprite::create("setting_Back.png");
    backBtn_->setPosition(layout::topBarPoint(53, 1084));
    addChild(backBtn_, 10);

    coinShopBtn_ = eng::Sprite::create("Shop_Text_Btn.png");
    coinShopBtn_->setScale(layout::rx(), layout::ry());
    coinShopBtn_->setPosition(layout::topBarPoint(534, 1084));
    addChild(coinShopBtn_);
}

// Dropping the pending unlock first makes the lock last the full time from the latest call. Only
// taps are blocked: the Back key has its own listener and still works.
void Shop_Screen::setToucheOff(float seconds) {
    touchListener_->setEnabled(false);
    unschedule("setTouche");
    scheduleOnce("setTouche", [this](float dt) { setTouche(dt); }, seconds);
}

void Shop_Screen::setTouche(float) { touchListener_->setEnabled(true); }

void Shop_Screen::next_View() {
    // The back button's delayed pop and the Back key must not both pop.
    if (leaving_) return;
    // Nothing in this class clears the flag, so touches and the Back key are ignored from here on.
    leaving_ = true;
    eng::Director::instance().popScene();
}

// Scheduled by openCoinShop as a repeating timer, but its first run removes it. It gives back the
// dragging that the coin shop button switched off, and rewrites the label only if Update_Bool was
// raised after openCoinShop cleared it.
void Shop_Screen::Update_Coin(float) {
    scroll_->setTouchEnabled(true);
    unschedule("Update_Coin");
    if (Update_Bool) {
        Update_Bool = false;
        coinLabel_->setString(std::to_string(Coin_Total));
    }
}
