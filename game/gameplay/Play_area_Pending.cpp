// Stand-ins for the result, pause and continue popups until they are built: the level's end is
// logged, and the field can still be frozen and unfrozen.
#include "base/Log.h"
#include "gameplay/Play_area.h"
#include "scene/Sprite.h"

using namespace eng;

// Keeps the popup and ad calls of the play area callable by logging them or doing nothing, while
// freezing the field and the timed touch lock really work. Several of these members, such as
// next_View and setTouche, are also defined in Play_area_Result.cpp or Play_area_Pause.cpp, so one
// program can link only one set.
void Play_area::View_Complate(int result) { ENG_LOG("View_Complate(%d)", result); }

void Play_area::next_View(float) { ENG_LOG("next_View: selector %d", nextViewSelector); }

void Play_area::Pause_Popup_Create() { ENG_LOG("Pause_Popup_Create"); }

// Walks the whole subtree, pausing each parent before its children; a null node ends the call.
void Play_area::pauseNodeAndDescendants(Node* node) {
    if (!node) return;
    node->pause();
    for (Node* child : node->children()) pauseNodeAndDescendants(child);
}

void Play_area::resumeNodeAndDescendants(Node* node) {
    if (!node) return;
    node->resume();
    for (Node* child : node->children()) resumeNodeAndDescendants(child);
}

void Play_area::Video_Popup_Create() { ENG_LOG("Video_Popup_Create"); }

void Play_area::showRewardAd(float) { ENG_LOG("showRewardAd"); }

void Play_area::checkIsAdLoad(float) {}

// Dropping the pending unlock first makes a second call restart the wait: locks of 0.5 s at 0 and
// 0.3 s end at 0.8 s.
void Play_area::setToucheOff(float t) {
    if (touchListener) touchListener->setEnabled(false);
    unschedule("setTouche");
    scheduleOnce("setTouche", [this](float dt) { setTouche(dt); }, t);
}

void Play_area::setTouche(float) {
    if (touchListener) touchListener->setEnabled(true);
}

void Play_area::afterCaptured(bool succeeded, const std::string& path) {
    ENG_LOG("afterCaptured(%s, %s)", succeeded ? "true" : "false", path.c_str());
}

void Play_area::onKeyReleased(KeyCode key) {
    if (key == KeyCode::Back) ENG_LOG("Play_area: Back");
}

void Play_area::onPopupTouch(Vec2) {}

void Play_area::onPauseButton() { ENG_LOG("Play_area: pause button"); }
