#pragma once
// The sprites that show a field: built with the level (background, objects, runways with their
// hints and guide dots, the pen), and made, moved and let go as the field's planes, lines, coins
// and clouds come and go. Each frame `sync` copies the field into them; nothing here decides
// anything.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"
#include "field/Field.h"
#include "gameplay/LevelData.h"

namespace eng {
class Layer;
class Node;
class Sprite;
}

class FieldView {
public:
    static constexpr int kRunwaySlots = field::kMaxRunways + 1;
    // Node tags.
    static constexpr int kTagShadow = 5000;
    static constexpr int kTagRunwayTarget = 5000;
    static constexpr int kTagCoinBack = 2010;
    static constexpr int kTagCoinFront = 2011;
    static constexpr int kTagCloud = 2121;
    static constexpr int kTagPathDotBase = 10000;  ///< times the plane number

    /// Builds the level's fixed sprites into `gameLayer` (calling `hud` where the HUD goes in
    /// the drawing order) and returns the field's setup, measured from them.
    field::Setup build(eng::Layer* gameLayer, const play::LevelData& level, const std::function<void()>& hud);
    /// Copies the field into the sprites, making and letting go what came and went.
    void sync(field::Field& f);
    /// The sprites of everything the field holds now, for freezing them with it.
    eng::Layer* layer() const { return gameLayer_; }

    // ---- What the level built ----
    eng::Sprite* background = nullptr;
    eng::Sprite* runways[kRunwaySlots] = {};
    eng::Sprite* hints[kRunwaySlots] = {};
    eng::Sprite* runwayDots[kRunwaySlots][12] = {};  ///< [r][0] runway target, [r][1..10] guide dots
    eng::Sprite* objects[play::kMaxObjects + 1] = {};  ///< 1-based
    eng::Sprite* pen = nullptr;
    eng::Color3B runwayColors[kRunwaySlots] = {};
    int guideDotCount[kRunwaySlots] = {};
    std::vector<std::string> planeFrames;   ///< frame animation of kind-2 planes ...
    std::vector<std::string> shadowFrames;  ///< ... and of their shadows

    // ---- What comes and goes ----
    struct PlaneSprites {
        eng::Sprite* sprite = nullptr;  ///< tag = plane kind, name = how far it has come
        eng::Sprite* shadow = nullptr;
        eng::Sprite* warning = nullptr;  ///< the proximity marker, named "Warning"
        eng::Layer* line = nullptr;      ///< the dots of the drawn line
        uint64_t lineSerial = 0;
        std::deque<std::pair<uint64_t, eng::Sprite*>> dots;
        int frameShown = 0;
    };
    const PlaneSprites& plane(int n) const { return planes_[size_t(n)]; }

private:
    struct Shown {
        uint64_t serial = 0;
        std::shared_ptr<const field::Body> body;
        eng::Sprite* sprite = nullptr;
    };
    void buildRunway(int r, const play::RunwayPlacement& placement, int background);
    void makePlane(const field::Field& f, int n);
    void syncPlane(const field::Field& f, int n);
    void syncLine(const field::Field& f, int n);
    void makeCoin(const field::Field& f, uint64_t serial);
    void makeCloud(const field::Field& f, uint64_t serial);
    static void show(eng::Node* node, const field::Body& body, bool visibility = true);
    /// A sprite shows as many running actions as the field runs on what it shows.
    static void matchActions(eng::Node* node, int running);

    eng::Layer* gameLayer_ = nullptr;
    float rx_ = 1, ry_ = 1, scale_ = 1;
    eng::Vec2 guideDotPos_[kRunwaySlots][18] = {};  ///< [runway][dot 1..count], runway image space
    PlaneSprites planes_[field::kPlaneSlots];
    std::vector<Shown> coinFronts_, coinBacks_, clouds_;
    int hintFrame_[kRunwaySlots] = {};
    int penKind_ = 0;
};
