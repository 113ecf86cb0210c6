#pragma once
// What the field tells the player beyond its rules: the first-play hand, a marker where each
// plane will come onto the screen (stacked along the edge, nearest first), a "+1" and a counter
// pop at each landing, a near-miss ring that reads without its red, a HUD that stays readable
// over clouds and light ground, and clouds that thin over runway targets.
// One node in the game layer, so a pause or a crash freezes it with the field.
#include "base/Object.h"
#include "render/TextEffects.h"
#include "scene/Node.h"

class Play_area;

namespace eng {
class Label;
class Sprite;
}

class Play_guidance : public eng::Node {
public:
    static constexpr const char* kNodeName = "Play_guidance";
    static constexpr int kMarkerSlots = 40;  ///< as many as the play area has plane slots

    /// Builds the guidance for a level that has just been built, and styles its HUD.
    static Play_guidance* attach(Play_area* area);
    /// The guidance of a play area, if it has one.
    static Play_guidance* of(Play_area* area);

    /// Plane n has landed on runway k.
    void onLanding(int n, int k);

    void update(float dt) override;

    /// Rim and shadow of every label over the field.
    static eng::TextEffects overFieldText();
    /// The first landing ever happened (the first-play hand is never shown again).
    static bool firstLandingDone();

private:
    explicit Play_guidance(Play_area* area);
    void styleHud();
    void startTutorial();
    void endTutorial();
    void tutorialStroke();
    void dropTrailDot();
    void updateMarkers(float dt);
    void thinClouds();
    /// The visible area in the game layer's space.
    eng::Rect screenRect() const;
    void addNearMissRing(int n);

    Play_area* area_;
    // The first-play hand.
    eng::Sprite* hand_ = nullptr;
    eng::Label* tutorialText_ = nullptr;
    int handRunway_ = 0;
    eng::Vec2 lastTrailDot_;
    bool handTracing_ = false;
    // Arrival markers and near-miss rings, by plane number.
    eng::Sprite* markers_[kMarkerSlots] = {};
    float planeAge_[kMarkerSlots] = {};
    float pulsePhase_[kMarkerSlots] = {};
    bool ringAdded_[kMarkerSlots] = {};
    /// A "+1" made with the level and kept, so the first landing finds its size's font open and
    /// its picture, rim and all, in the text cache.
    eng::Ref<eng::Node> plusAhead_;
};
