#pragma once
// The plane shop: 18 models in a scrolling list, bought with coins and chosen per group; the
// chosen model of group g is the plane that flies for kind g in play.
#include <vector>

#include "base/Geometry.h"
#include "economy/ShopCatalogue.h"
#include "scene/Scene.h"

namespace eng {
class KeyListener;
class Label;
class ScrollView;
class Sprite;
class Touch;
class TouchAllAtOnceListener;
}  // namespace eng

class Shop_Screen : public eng::Layer {
public:
    /// Tag of a plane's price coin: while it shows, the plane is not owned.
    static constexpr int kPriceCoinTag = 1000;

    static eng::Scene* createScene();
    /// Has its background and page made ready while the screen it opens from is shown.
    static void prepareArt();
    bool init() override;

    /// Coin counter refresh, scheduled before the coin shop opens; runs once the shop is back.
    void Update_Coin(float dt);
    void setToucheOff(float seconds);
    void setTouche(float dt);
    /// Back to the screen beneath.
    void next_View();

private:
    Shop_Screen();
    void buildList();
    void buildTopBar();
    void onTouchBegan(const std::vector<eng::Touch*>& touches);
    void onTouchEnded(const std::vector<eng::Touch*>& touches);
    void onBack();
    /// The plane under a touch that ended as a tap in the list, or 0.
    int planeAt(eng::Vec2 world) const;
    void planeTapped(int n);
    void openCoinShop();
    void choosePlane(int n);
    bool isOwnedOnScreen(int n) const;

    eng::Sprite* background_ = nullptr;
    eng::Sprite* panel_ = nullptr;
    eng::ScrollView* scroll_ = nullptr;
    eng::Sprite* backBtn_ = nullptr;
    eng::Sprite* coinShopBtn_ = nullptr;
    eng::Sprite* coinIcon_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::Sprite* planes_[shop::kPlaneCount + 1] = {};
    eng::Label* priceLabels_[shop::kPlaneCount + 1] = {};
    eng::Sprite* markers_[shop::kGroupCount + 1] = {};
    eng::Vec2 slots_[shop::kPlaneCount + 1];

    eng::TouchAllAtOnceListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
    eng::Vec2 touchStart_;
    /// A touch began on the list (not on a button) and has not ended yet.
    bool touchOpen_ = false;
    bool leaving_ = false;
};
