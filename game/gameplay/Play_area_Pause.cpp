// Interrupting and leaving play: the pause button, touches routed to the popup on top, the
// screenshot share, the Back key and the touch lock against double taps.
#include <string>

#include "action/Action.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "gameplay/Play_area.h"
#include "platform/CommanBridge.h"
#include "scene/Sprite.h"
#include "shell/SceneRegistry.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Ui.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

using namespace eng;

namespace {

constexpr const char* kShareImage = "Saved_Image.png";

std::string shareImagePath() {
    const std::string& dir = FileLookup::instance().dataDir();
    return dir.empty() ? std::string(kShareImage) : dir + "/" + kShareImage;
}

}  // namespace

// ---- Touch lock ----

void Play_area::setToucheOff(float t) {
    if (touchListener) touchListener->setEnabled(false);
    unschedule("setTouche");
    scheduleOnce("setTouche", [this](float dt) { setTouche(dt); }, t);
}

void Play_area::setTouche(float) {
    if (touchListener) touchListener->setEnabled(true);
}

// ---- Freezing the field ----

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

// ---- Touches while a popup is up ----

void Play_area::onPopupTouch(Vec2 scenePoint) {
    const Vec2 world = convertToWorldSpace(scenePoint);
    // The latest popup lies on top: the continue popup over the result, the result over play.
    if (continuePopup.open) continuePopup.onTouch(world);
    else if (resultPopup.open) resultPopup.onTouch(world);
    else if (pausePopup.open) pausePopup.onTouch(world);
}

// ---- Pause ----

void Play_area::onPauseButton() {
    // A level that has ended has nothing left to pause; its result popup keeps the field.
    if (resultPopup.open || continuePopup.open || pausePopup.open) return;
    setToucheOff(0.5f);
    Audio::instance().playEffect("tap button.mp3");
    if (pauseButton) pauseButton->runAction(ui::pressEffect());
    pauseNodeAndDescendants(gameLayer);
    Pause_Popup_Create();
}

// ---- Share ----

void Play_area::shareScreenshot() {
    CommanBridge::getInstance()->showLoadingBar();
    // The picture is taken without the banner's squeeze.
    if (Scene* scene = Director::instance().runningScene()) scene->setScaleY(1.0f);
    Ref<Play_area> self(this);
    Director::instance().captureScreen(shareImagePath(), [self](bool ok, const std::string& path) {
        self->afterCaptured(ok, path);
    });
    isShareRunning = true;
}

void Play_area::afterCaptured(bool succeeded, const std::string& path) {
    const float ratio = PreferenceStore::instance().getFloat(keys::AdScaleRatio);
    if (succeeded) {
        ENG_LOG(" screen shot%s", path.c_str());
        CommanBridge::getInstance()->openShareSheet(path.c_str());
    } else {
        ENG_LOG("Play_area: the screen capture to %s failed; nothing is shared", path.c_str());
    }
    // The banner's room comes back either way; a missing or broken ratio leaves the full height.
    if (ratio > 0 && ratio < 1) {
        if (Scene* scene = Director::instance().runningScene()) scene->setScaleY(ratio);
    }
}

// ---- Back and Esc keys ----

void Play_area::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back && key != KeyCode::Escape) return;
    // One press a second: a double press acts once.
    if (keyListener) {
        keyListener->setEnabled(false);
        KeyListener* listener = keyListener;
        runAction(sequence(delay(1.0f), callFunc([listener] { listener->setEnabled(true); })));
    }
    // A desktop's Esc pauses a level in play, as the pause button does; its popup closes again
    // as Back closes it. Once the level has ended, or over another popup, Esc is Back.
    const bool inPlay = !isReviewRunning && !isPoppupOpen && !resultPopup.open && !continuePopup.open;
    if (key == KeyCode::Escape && inPlay) {
        onPauseButton();
        return;
    }
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
    } else if (!isPoppupOpen) {
        if (Scene* s = createSceneNamed("Loading_Screen")) Director::instance().replaceSceneFade(s, 0.5f);
    } else if (continuePopup.open) {
        continuePopup.close();
    } else if (pausePopup.open) {
        pausePopup.toggle();
    }
    // With only the result popup up, Back does nothing: the popup's buttons lead on.
}
