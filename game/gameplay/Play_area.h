#pragma once
// One attempt at one level: the airfield, its runways, the planes and their drawn paths, the HUD
// and the popups that pause or end the level. Built anew for every attempt by createScene().
#include <memory>
#include <string>
#include <vector>

#include "scene/Events.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "gameplay/ContinuePopup.h"
#include "gameplay/CrashReplay.h"
#include "gameplay/LevelData.h"
#include "gameplay/PausePopup.h"
#include "gameplay/ResultPopup.h"
#include "scene/Scene.h"
#include "storage/PropertyList.h"

namespace eng {
class Label;
class ParticleSystem;
class Sprite;
}

class Play_area : public eng::Layer {
public:
    /// Planes are numbered 1..39 (slot 0 stays empty).
    static constexpr int kPlaneSlots = 40;
    static constexpr int kRunwaySlots = play::kMaxRunways + 1;
    static constexpr int kPathCapacity = 10000;
    /// Longest path that still takes drag points.
    static constexpr size_t kMaxDrawnPath = 900;

    // Node tags.
    static constexpr int kTagShadow = 5000;
    static constexpr int kTagRunwayTarget = 5000;
    static constexpr int kTagCoinBack = 2010;
    static constexpr int kTagCoinFront = 2011;
    static constexpr int kTagCloud = 2121;
    static constexpr int kTagPathDotBase = 10000;  ///< times the plane number
    static constexpr int kTagLeg = 7302;           ///< the action flying a plane's current leg

    // Plane states.
    static constexpr int kFree = 0, kLocked = 1, kLanding = 2, kLanded = 3;

    /// One plane of the level: its sprite and everything its flight and its drawn line keep.
    struct Plane {
        eng::Sprite* sprite = nullptr;   ///< tag = plane kind, the runway it lands on
        eng::Sprite* warning = nullptr;  ///< the proximity marker, named "Warning"
        int state = kFree;
        std::vector<eng::Vec2> path;     ///< field points to fly, drawn or automatic
        int pathIndex = 0;               ///< the point of `path` the current leg flies to
        int moveCount = 0;               ///< drag steps of the line being drawn
        eng::Vec2 previousPoint;         ///< where the current leg starts
        eng::Layer* pathLayer = nullptr; ///< the dots of the drawn line
        /// The plane has flown every point drawn so far while the finger still draws: it goes
        /// on with the next point the finger adds.
        bool waitingForLine = false;
    };

    static eng::Scene* createScene();

    Play_area();
    bool init() override;
    /// How the level entry read; anything but Ok was logged line by line. Scenes built for a
    /// level without an entry show a one-runway stand-in field.
    play::LevelStatus levelStatus() const { return levelStatus_; }

    // ---- Spawning ----
    void Plane_Create(float dt = 0);
    void Plane_Start_Pos(int n);
    void Set_Rotation_OutofScreen(int n);
    void Plane_Animation(eng::Sprite* plane);
    /// Re-arms the spawner after a landing that left `landed` planes down.
    void Spawn_Wave_Step(int landed);

    // ---- Path drawing ----
    void onTouchesBegan(const std::vector<eng::Touch*>& touches);
    void onTouchesMoved(const std::vector<eng::Touch*>& touches);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches);
    void updateDots(eng::Vec2 point, eng::Sprite* plane, int n);
    float getAngleOfTwoVectors(eng::Vec2 a, eng::Vec2 b);
    float getAngleDifference(float a, float b);
    float getCurrentAngle(eng::Node* node);

    // ---- Path following and landing ----
    void move_ball(int n, eng::Sprite* plane);
    void rotateNodeToPoint(eng::Vec2 to, eng::Vec2 from, float t, eng::Sprite* sprite);

    // ---- Fast-forward ----
    /// Whether the field runs at double speed.
    bool fastForwardOn() const { return fastForward_; }
    /// Turns double speed on or off (the button shows which).
    void setFastForward(bool on) { fastForward_ = on; }

    // ---- Per-frame pass, clouds and coins ----
    void update(float dt) override;
    void Cloud_Create(float dt = 0);
    void Coin_Create(float dt = 0);

private:
    bool validPlane(int n) const { return n >= 1 && n < kPlaneSlots; }
    void buildField(const play::LevelData& level);
    void extendFieldIntoBands();
    void buildRunway(int r, const play::RunwayPlacement& placement);
    play::LevelStatus loadLevel(play::LevelData& out);
    eng::Sprite* makePathDot(int n, eng::Vec2 at, int z);
    void parkPen();
    void stopPlane(int n);
    /// Locks plane s onto its runway when the line reaches the target: the pen, the finger's
    /// point or the stretch from the pen to it. Returns whether it locked.
    bool lockOntoRunway(int s, eng::Vec2 fieldPoint);
    /// A plane waiting at the end of its line goes on along what was added.
    void resumeWaitingPlane(int s);
    void landPlane(int n, eng::Sprite* plane);
    void crash(int i, int j);
    void giveAutomaticPath(int i, eng::Sprite* plane);
    void flashWarning(eng::Sprite* marker);
    /// The HUD's "landed / total".
    std::string counterText() const;
    static std::string counterText(int landed, int total);
    eng::Vec2 lastTouchWorld(const std::vector<eng::Touch*>& touches) const;

public:
    // ---- Members, in the order the level's description gives them ----
    eng::Vec2 guideDotPos[kRunwaySlots][18] = {};  ///< [runway][dot 1..count], runway image space
    eng::Vec2 hintRest[kRunwaySlots] = {};
    eng::Vec2 hintGlide[kRunwaySlots] = {};
    eng::TouchAllAtOnceListener* touchListener = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* pauseButton = nullptr;
    eng::Sprite* coinIcon = nullptr;
    eng::Sprite* runways[kRunwaySlots] = {};
    eng::Sprite* hints[kRunwaySlots] = {};
    eng::Sprite* runwayDots[kRunwaySlots][12] = {};  ///< [r][0] runway target, [r][1..10] guide dots
    eng::Sprite* objects[play::kMaxObjects + 1] = {};  ///< 1-based
    Plane planes[kPlaneSlots];  ///< by plane number 1..39; slot 0 stays empty
    int nextViewSelector = 0;  ///< 1 = loading screen, 2 = play again
    int selectedPlane = 0;
    int planeTotal = 0;
    int runwayCount = 0;
    int backgroundNumber = 0;
    int guideDotCount[kRunwaySlots] = {};
    int landedCount = 0;
    int spawnedCount = 0;
    int coinsCollected = 0;
    std::vector<std::string> planeFrames;   ///< frame animation of kind-2 planes ...
    std::vector<std::string> shadowFrames;  ///< ... and of their shadows
    eng::Color3B runwayColors[kRunwaySlots] = {};
    std::shared_ptr<const eng::PlistValue> levelFile;  ///< held during construction only
    eng::Label* levelLabel = nullptr;
    eng::Label* counterLabel = nullptr;
    eng::Label* coinLabel = nullptr;
    /// Gives the counter and the balance their coming texts, made with the level's first frame.
    void prepareHud();
    /// Every image the field shows, now or later in the level: `planes`, what is built, the
    /// bursts' particles and the art that comes and goes (clouds, coins, markers).
    std::vector<std::string> fieldArt(std::vector<std::string> planes) const;
    static constexpr int kCoinTextsAhead = 10;
    int spawnWave = 0;
    eng::Layer* gameLayer = nullptr;
    eng::ParticleSystem* landingBurst = nullptr;
    eng::ParticleSystem* crashBurst = nullptr;
    eng::Sprite* pen = nullptr;

    // ==== result, pause, continue popups ====================================================
    // Each popup is its own class (PausePopup, ResultPopup, ContinuePopup); play opens them here.
    void View_Complate(int result) {
        setFastForward(false);
        resultPopup.toggle(result);
    }
    void Pause_Popup_Create() { pausePopup.toggle(); }
    void Video_Popup_Create() { continuePopup.show(); }
    void showRewardAd(float = 0) { continuePopup.showRewardAd(); }
    void checkIsAdLoad(float = 0) { continuePopup.checkIsAdLoad(); }
    /// Lays out and rasterises the result popup's fixed texts while the level loads.
    void prepareResult() { resultPopup.prepare(); }
    /// Leaves the scene 0.7 s after a button's click: 1 for the loading screen, 2 to play on.
    void leaveAfterClick(int selector);
    void next_View(float dt = 0);
    void pauseNodeAndDescendants(eng::Node* node);
    void resumeNodeAndDescendants(eng::Node* node);
    void setToucheOff(float t);
    void setTouche(float dt = 0);
    void shareScreenshot();
    void afterCaptured(bool succeeded, const std::string& path);
    void onKeyReleased(eng::KeyCode key);
    /// A touch began while `isPoppupOpen` is set (scene point: Play_area's node space).
    void onPopupTouch(eng::Vec2 scenePoint);
    /// A touch began on the pause button while no popup is open.
    void onPauseButton();
    /// Which_Level + 1 as the next level of the route; finishing the route turns on free choice.
    void advanceProgression();
    /// Which_Level + 1 as the level last reached in free-choice mode.
    void advanceFreeChoice();

    PausePopup pausePopup{*this};
    ResultPopup resultPopup{*this};
    ContinuePopup continuePopup{*this};
    CrashReplay crashReplay{*this};

    eng::KeyListener* keyListener = nullptr;

private:
    play::LevelStatus levelStatus_ = play::LevelStatus::Ok;
    bool crashedThisFrame_ = false;
    bool fastForward_ = false;
};
