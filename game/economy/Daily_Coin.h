#pragma once
// The daily spin wheel: one free spin per countdown of the spin timer, extra spins for rewarded
// adverts, the prize read from the angle at which the decelerating wheel comes to rest.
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

class Daily_Coin : public eng::Layer {
public:
    /// Button tags of the wheel panel and the status popup.
    enum { kSpinTag = 101, kLeaveTag = 102, kAdvertSpinTag = 103 };
    /// Button tags of the video offer popup.
    enum { kOfferCloseTag = 101, kOfferWatchTag = 102 };
    /// Tag of the video offer popup in the layer.
    static constexpr int kVideoPopupTag = 6471;

    static eng::Scene* createScene();
    /// Has its background and pages made ready while the screen it opens from is shown.
    static void prepareArt();
    bool init() override;
    /// Runs only while scheduled: the advert's outcome and the countdown.
    void update(float dt) override;

    void spinWheel();
    /// One step of a running spin.
    void Rotation_chack(float dt);
    /// Reads the resting angle, snaps the wheel to the middle of its sector; the prize index.
    int Chack_Chips();
    void spinWheelDone();
    void showSpinWheel(bool);
    /// Mode 1: no spin available; mode 2: just won.
    void showSpinWheelDonePopup(int mode);
    void menuSpinCallback(int tag);
    void Create_Video_popup();
    void menuvideocallback(int tag);
    void setToucheOff(float seconds);
    void setTouche(float dt);
    void removePanel();

    int lastPrize() const { return lastPrize_; }
    int spinSpeed() const { return speed_; }
    bool isSpinReady() const { return spinReady_; }

private:
    Daily_Coin();
    void buildWheelPanel();
    void buildStatusPopup();
    void onTouchBegan(const std::vector<eng::Touch*>& touches);
    void onBack();
    /// A visible button of `space` under the world point.
    bool hits(eng::Node* space, eng::Sprite* button, eng::Vec2 world) const;
    void press(eng::Sprite* button);
    void slideOutVideoPopup();
    void setTimeLabel();
    void makeSpinAvailable();
    /// Sets Update_Speen_Bool and pops the scene, once.
    void leave();

    eng::Sprite* background_ = nullptr;
    // Wheel panel.
    eng::ColorLayer* wheelDimmer_ = nullptr;
    eng::Layer* wheelPanel_ = nullptr;
    eng::Sprite* wheel_ = nullptr;
    eng::Sprite* frame_ = nullptr;
    eng::Sprite* pointer_ = nullptr;
    eng::Sprite* spinBtn_ = nullptr;
    eng::Sprite* homeBtn_ = nullptr;
    // Status popup.
    eng::ColorLayer* statusDimmer_ = nullptr;
    eng::Layer* statusPanel_ = nullptr;
    eng::Sprite* glow_ = nullptr;
    eng::Sprite* heading_ = nullptr;
    eng::Sprite* coin_ = nullptr;
    eng::Label* prizeLabel_ = nullptr;
    eng::Sprite* coinBox_ = nullptr;
    eng::Label* timeLabel_ = nullptr;
    eng::Sprite* advertSpinBtn_ = nullptr;
    eng::Label* badgeLabel_ = nullptr;
    eng::Sprite* closeBtn_ = nullptr;
    // Video offer popup (a child tagged kVideoPopupTag while it exists).
    eng::Sprite* offerCloseBtn_ = nullptr;
    eng::Sprite* offerWatchBtn_ = nullptr;

    eng::TouchAllAtOnceListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;

    int lastPrize_ = 0;
    bool spinReady_ = false;
    bool offerOpen_ = false;
    int speed_ = 0;
    int prizeIndex_ = 0;
    bool soundLatch_ = false;
    /// Where the running spin will rest: the wheel's angle is read from this, not from an
    /// action that may still be on its last frame.
    float restAngle_ = 0;
    /// This visit asked for the advert now pending; outcomes of other screens' adverts are not
    /// taken for a spin.
    bool awaitingAdvert_ = false;
    bool leaving_ = false;
};
