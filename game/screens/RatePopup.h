#pragma once
// The rate-us popup: five stars; one to three bring up the contact button, four or five the rate
// button. Every way out goes through CommanBridge.
#include "scene/Scene.h"

namespace eng { class Node; class Sprite; class Touch; }

class RatePopup : public eng::Layer {
public:
    RatePopup();
    bool init() override;
    /// A popup that goes with its scene (replaced under it) no longer holds the screens' touches.
    void cleanup() override;

    /// Stars picked so far (0 until the first).
    int rating = 0;

private:
    void onTouchBegan(eng::Touch* touch);
    void pickStars(int stars);
    void jellyEffect(eng::Node* node);

    eng::Sprite* backdrop = nullptr;
    eng::Node* menu = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* title = nullptr;
    eng::Sprite* close = nullptr;
    eng::Sprite* stars[5] = {};
    eng::Sprite* litStars[5] = {};
    eng::Sprite* contact = nullptr;
    eng::Sprite* rate = nullptr;
};
