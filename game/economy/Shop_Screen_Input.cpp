// The plane shop's touches: the two buttons when a touch begins, plane taps when it ends, and
// buying and choosing.
#include <string>

#include "app/Director.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "base/TextNumber.h"
#include "economy/Coin_Shop_Screen.h"
#include "economy/Shop_Screen.h"
#include "scene/Label.h"
#include "scene/ScrollView.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "shell/Ui.h"

namespace {
/// A touch that ends this far (points) from where it began scrolled the list.
constexpr float kTapDistance = 10;

}  // namespace

void Shop_Screen::onTouchBegan(const std::vector<eng::Touch*>& touches) {
    if (touches.empty() || leaving_) return;
    const eng::Vec2 p = convertToNodeSpace(touches.back()->location());
    touchStart_ = p;
    touchOpen_ = true;
    const float L = layout::scale();

    if (backBtn_->boundingBox().containsPoint(p)) {
        touchOpen_ = false;
        setToucheOff(1.5f);
        eng::Audio::instance().playEffect("tap button.mp3");
        backBtn_->runAction(ui::pressEffect(L, L));
        scheduleOnce("Go_Effect", [this](float) { next_View(); }, 0.5f);
    } else if (coinShopBtn_->boundingBox().containsPoint(p)) {
        touchOpen_ = false;
        setToucheOff(1.5f);
        eng::Audio::instance().playEffect("tap button.mp3");
        coinShopBtn_->runAction(ui::pressEffect(L, L));
        scroll_->setTouchEnabled(false);
        openCoinShop();
    }
}

void Shop_Screen::onTouchEnded(const std::vector<eng::Touch*>& touches) {
    if (touches.empty() || leaving_) return;
    // An end without its beginning (it began while taps were locked) is no tap.
    if (!touchOpen_) return;
    touchOpen_ = false;
    const eng::Vec2 world = touches.back()->location();
    if (convertToNodeSpace(world).distance(touchStart_) >= kTapDistance) return;
    if (const int n = planeAt(world)) planeTapped(n);
}

int Shop_Screen::planeAt(eng::Vec2 world) const {
    // Only the part of the list inside the view counts, not planes scrolled out of it.
    const eng::Size view = scroll_->viewSize();
    const eng::Rect visible(scroll_->position().x, scroll_->position().y, view.width, view.height);
    if (!visible.containsPoint(panel_->convertToNodeSpace(world))) return 0;

    const eng::Vec2 inList = scroll_->container()->convertToNodeSpace(world);
    for (int n = 1; n <= shop::kPlaneCount; ++n) {
        if (n == Shop_Hint_Int[1] || n == Shop_Hint_Int[2] || n == Shop_Hint_Int[3]) continue;
        if (planes_[n]->boundingBox().containsPoint(inList)) return n;
    }
    return 0;
}

bool Shop_Screen::isOwnedOnScreen(int n) const {
    eng::Node* coin = planes_[n]->getChildByTag(kPriceCoinTag);
    return !(coin && coin->isVisible());
}

void Shop_Screen::planeTapped(int n) {
    setToucheOff(0.5f);
    // Paid, owned and chosen, or none of it.
    prefs::Batch batch;
    if (!isOwnedOnScreen(n)) {
        const int price = shop::priceOf(n);
        if (Coin_Total < price) {
            // Not enough coins: off to earn some; nothing is bought or chosen.
            openCoinShop();
            return;
        }
        Coin_Total -= price;
        prefs::storeInt(keys::Coin_Total, Coin_Total);
        coinLabel_->setString(std::to_string(Coin_Total));
        planes_[n]->getChildByTag(kPriceCoinTag)->setVisible(false);
        priceLabels_[n]->setVisible(false);
        prefs::storeBool(eng::textnum::numbered(keys::Plane_Shop_fmt, n).c_str(), true);
    }
    choosePlane(n);
}

void Shop_Screen::choosePlane(int n) {
    const int g = shop::groupOf(n);
    Shop_Hint_Int[g] = n;
    markers_[g]->setPosition(slots_[n]);
    prefs::storeInt(eng::textnum::numbered(keys::Plane_fmt, g).c_str(), n);
    planes_[n]->runAction(ui::pressEffect(layout::rx(), layout::ry()));
}

void Shop_Screen::openCoinShop() {
    Update_Bool = false;
    schedule("Update_Coin", [this](float dt) { Update_Coin(dt); }, 0.1f, eng::kRepeatForever, 0.5f);
    eng::Director::instance().pushScene(Coin_Shop_Screen::createScene());
}

void Shop_Screen::onBack() {
    // A tap in this frame may already be opening the coin shop: the Back is for that screen,
    // not this one (popping would close the coin shop and leave this screen marked as gone).
    if (leaving_ || eng::Director::instance().upcomingScene() != scene()) return;
    next_View();
}
