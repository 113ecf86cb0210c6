#pragma once
// One attempt at one level as the player sees it: the field (game/field) shown by its sprites,
// the HUD and the popups that pause or end the level. Touches go to the field; each frame the
// field steps and its sprites follow. Built anew for every attempt by createScene().
#include <memory>
#include <string>
#include <vector>

#include "scene/Events.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "field/Field.h"
#include "gameplay/ContinuePopup.h"
#include "gameplay/CrashReplay.h"
#include "gameplay/FieldView.h"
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
    static constexpr int kPlaneSlots = field::kPlaneSlots;
    static constexpr int kRunwaySlots = FieldView::kRunwaySlots;

    static eng::Scene* createScene();

    Play_area();
    bool init() override;
    /// How the level entry read; anything but Ok was logged line by line. Scenes built for a
    /// level without an entry show a one-runway stand-in field.
    play::LevelStatus levelStatus() const { return levelStatus_; }

    // ---- The field and what shows it ----
    field::Field& field() { return *field_; }
    const field::Field& field() const { return *field_; }
    const FieldView& view() const { return view_; }
    eng::Sprite* planeSprite(int n) const { return validPlane(n) ? view_.plane(n).sprite : nullptr; }
    eng::Sprite* warningSprite(int n) const { return validPlane(n) ? view_.plane(n).warning : nullptr; }
    eng::Layer* lineLayer(int n) const { return validPlane(n) ? view_.plane(n).line : nullptr; }
    int planeTotal() const { return field_->setup().planeTotal; }
    int runwayCount() const { return field_->setup().runwayCount; }
    int landedCount() const { return field_->landedCount(); }
    int coinsCollected() const { return field_->coinsCollected(); }

    // ---- Input and the frame ----
    void onTouchesBegan(const std::vector<eng::Touch*>& touches);
    void onTouchesMoved(const std::vector<eng::Touch*>& touches);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches);
    // ---- Fast-forward ----
    /// Whether the field runs at double speed.
    bool fastForwardOn() const { return fastForward_; }
    /// Turns double speed on or off (the button shows which): two steps of the field a frame.
    void setFastForward(bool on);
    /// A touch began on the fast-forward button while no popup is open.
    void onFastForwardButton();

    /// Steps the field one frame and shows it.
    void update(float dt) override;
    /// Shows what the field did since it was last shown (for callers that change it directly).
    void refresh();
    /// The field point under a touch (game-layer space).
    eng::Vec2 fieldPoint(eng::Vec2 world) const;

private:
    bool validPlane(int n) const { return n >= 1 && n < kPlaneSlots; }
    void buildField(const play::LevelData& level);
    void extendFieldIntoBands();
    void buildFastForwardButton();
    play::LevelStatus loadLevel(play::LevelData& out);
    /// Shows and sounds what the field did since it was last asked.
    void showEvents();
    void crash(int plane, int other, eng::Vec2 at);
    /// The HUD's "landed / total".
    std::string counterText() const;
    static std::string counterText(int landed, int total);

public:
    eng::TouchAllAtOnceListener* touchListener = nullptr;
    eng::KeyListener* keyListener = nullptr;
    eng::Layer* gameLayer = nullptr;
    eng::Sprite* pauseButton = nullptr;
    eng::Sprite* fastForwardButton = nullptr;  ///< named "Fast_Forward"
    eng::Sprite* coinIcon = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::Label* counterLabel = nullptr;
    eng::Label* coinLabel = nullptr;
    eng::ParticleSystem* landingBurst = nullptr;
    eng::ParticleSystem* crashBurst = nullptr;
    int nextViewSelector = 0;  ///< 1 = loading screen, 2 = play again
    /// Gives the counter and the balance their coming texts, made with the level's first frame.
    void prepareHud();
    /// Every image the field shows, now or later in the level: `planes`, what is built, the
    /// bursts' particles and the art that comes and goes (clouds, coins, markers).
    std::vector<std::string> fieldArt(std::vector<std::string> planes) const;
    static constexpr int kCoinTextsAhead = 10;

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

private:
    std::unique_ptr<field::Field> field_;
    FieldView view_;
    play::LevelStatus levelStatus_ = play::LevelStatus::Ok;
    bool fastForward_ = false;
};
