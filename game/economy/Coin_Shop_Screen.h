#pragma once
// The coin shop: rewarded adverts worth 5 coins each, as many as the player likes. Pushed by
// the plane shop; sets Update_Bool when left so the plane shop shows the new balance.
#include <vector>

#include "base/Geometry.h"
#include "scene/Scene.h"

namespace eng {
class ColorLayer;
class KeyListener;
class Label;
class Sprite;
class Touch;
class TouchAllAtOnceListener;
}  // namespace eng

class Coin_Shop_Screen : public eng::Layer {
public:
    /// Coins paid for each advert that earns its reward.
    static constexpr int kCoinsPerAdvert = 5;
    /// Tag of the offer tile in the game-area layer.
    static constexpr int kOfferTag = 1;

    static eng::Scene* createScene();
    bool init() override;

    void Video_Popup_Create(int);
    /// Starts a rewarded advert and the poll of its outcome.
    void showRewardAd();
    /// The poll, every frame while an advert is pending.
    void checkIsAdLoad(float dt);
    void setToucheOff(float seconds);
    void setTouche(float dt);
    void enableKeypad(float dt);

private:
    Coin_Shop_Screen();
    void buildOfferTile();
    void onTouchBegan(const std::vector<eng::Touch*>& touches);
    void onBack();
    bool popupOpen() const;
    void closePopup();
    void watchPressed();
    void leave();

    eng::Sprite* background_ = nullptr;
    eng::Layer* gameArea_ = nullptr;
    eng::Sprite* card_ = nullptr;
    eng::Sprite* coinIcon_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::Sprite* tile_ = nullptr;
    eng::Sprite* backBtn_ = nullptr;
    // The video popup while it exists.
    eng::ColorLayer* dimmer_ = nullptr;
    eng::Layer* popupPanel_ = nullptr;
    eng::Sprite* closeBtn_ = nullptr;
    eng::Sprite* watchBtn_ = nullptr;

    eng::TouchAllAtOnceListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
    bool leaving_ = false;
};
