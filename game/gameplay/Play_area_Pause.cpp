// Interrupting and leaving play: the pause popup, the continue popup that skips a failed level
// for a rewarded video, the screenshot share, the Back key and the touch lock against double taps.
#include <string>

#include "action/Action.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "gameplay/Play_area.h"
#include "platform/AdNetwork.h"
#include "platform/CommanBridge.h"
#include "scene/Sprite.h"
#include "shell/SceneRegistry.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Sound.h"
#include "shell/Store.h"
#include "shell/Ui.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

using namespace eng;

namespace {

constexpr const char* kShareImage = "Saved_Image.png";
constexpr float kPauseButtonY[5] = {0, 655, 555, 455, 355};  // buttons 1..4 at x = 320

// Music and effects are switched together from play, as on the main screen.
void setSound(bool on) { sound::setAllOn(on); }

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
    if (videoPopupOpen) onVideoTouch(world);
    else if (resultPopupOpen) onResultTouch(world);
    else if (pausePopupOpen) onPauseTouch(world);
}

// ---- Pause ----

void Play_area::onPauseButton() {
    // A level that has ended has nothing left to pause; its result popup keeps the field.
    if (resultPopupOpen || videoPopupOpen || pausePopupOpen) return;
    setToucheOff(0.5f);
    Audio::instance().playEffect("tap button.mp3");
    if (pauseButton) pauseButton->runAction(ui::pressEffect());
    pauseNodeAndDescendants(gameLayer);
    Pause_Popup_Create();
}

void Play_area::Pause_Popup_Create() {
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    if (pausePopupOpen) {
        pausePopupOpen = false;
        isPoppupOpen = false;
        setToucheOff(1.0f);
        if (pausePanel) pausePanel->runAction(sequence(delay(0.5f), easeElasticInOut(scaleTo(0.2f, 0.0f), 0.3f)));
        if (ColorLayer* shade = pauseShade) {
            pauseShade = nullptr;
            shade->runAction(sequence(delay(0.7f), removeSelf()));
        }
        resumeNodeAndDescendants(gameLayer);
        resumeTimer("Plane_Create");
        return;
    }

    pausePopupOpen = true;
    // The spawner waits with the field and goes on with the time it had left.
    pauseTimer("Plane_Create");
    isPoppupOpen = true;
    // The first pause of a level and every third one after it offer an interstitial.
    if (pauseAdCounter == 2) {
        pauseAdCounter = 0;
        isReviewRunning = false;
        runAction(sequence(delay(0.7f), callFunc([] { CommanBridge::getInstance()->showFullAd(); })));
    } else {
        pauseAdCounter += 1;
    }

    if (pausePanel) {
        pausePanel->removeAllChildren();
        pausePanel->removeFromParent();
        pausePanel = nullptr;
    }
    if (pauseShade) pauseShade->removeFromParent();
    pauseShade = ColorLayer::create({0, 0, 0, 170});
    pauseShade->setPosition(0, 0);
    pauseShade->setScale(s * BackgroundScale);
    addChild(pauseShade, 250);
    pausePanel = Layer::create();
    pausePanel->setPosition(GameLayerPositionX, GameLayerPositionY);
    pausePanel->setScale(0);
    addChild(pausePanel, 250);
    pausePanel->runAction(scaleTo(0.2f, s));

    pauseBoard = Sprite::create("Play_Popup.png");
    pauseBoard->setPosition(320 * rx, 568 * ry);
    pauseBoard->setScale(s);
    pausePanel->addChild(pauseBoard);
    addBadge(pausePanel, {136 * rx, 813 * ry}, 40, 27, &pauseBadge);
    for (int k = 1; k <= 4; ++k) {
        std::string image = "Poup_Btn_" + std::to_string(k) + ".png";
        if (k == 3 && !isMusicOn) image = "Poup_Btn_3_1.png";
        auto* button = Sprite::create(image);
        button->setPosition(320 * rx, kPauseButtonY[k] * ry);
        button->setScale(s);
        pausePanel->addChild(button);
        pauseButtons[k] = button;
    }
}

void Play_area::onPauseTouch(Vec2 world) {
    if (!pausePanel) return;
    const Vec2 p = pausePanel->convertToNodeSpace(world);
    for (int k = 1; k <= 4; ++k) {
        Sprite* button = pauseButtons[k];
        if (!button || !button->boundingBox().containsPoint(p)) continue;
        setToucheOff(1.0f);
        button->runAction(ui::squashEffect());
        switch (k) {
            case 1:
                Audio::instance().playEffect("Button_Click.mp3");
                Pause_Popup_Create();
                break;
            case 2:
                Audio::instance().playEffect("Button_Click.mp3");
                nextViewSelector = 2;
                scheduleOnce("next_View", [this](float dt) { next_View(dt); }, 0.7f);
                Pause_Popup_Create();
                break;
            case 3:
                if (!isMusicOn) {
                    button->setImage("Poup_Btn_3.png");
                    setSound(true);
                } else {
                    // The click is heard before the sound goes off.
                    Audio::instance().playEffect("Button_Click.mp3");
                    button->setImage("Poup_Btn_3_1.png");
                    setSound(false);
                }
                setToucheOff(0.5f);
                break;
            case 4:
                Audio::instance().playEffect("Button_Click.mp3");
                nextViewSelector = 1;
                scheduleOnce("next_View", [this](float dt) { next_View(dt); }, 0.7f);
                Pause_Popup_Create();
                break;
        }
        return;
    }
}

// ---- Continue: skip a failed level for a rewarded video ----

void Play_area::Video_Popup_Create() {
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    isPoppupOpen = true;
    videoPopupOpen = true;
    if (videoPanel) {
        videoPanel->removeFromParent();
        videoPanel = nullptr;
    }
    if (videoShade) videoShade->removeFromParent();

    videoShade = ColorLayer::create({0, 0, 0, 170});
    videoShade->setPosition(0, 0);
    videoShade->setScale(s * BackgroundScale);
    addChild(videoShade, 250);
    videoPanel = Layer::create();
    videoPanel->setPosition(rx * GameLayerPositionX, ry * GameLayerPositionY);
    videoPanel->setScale(0);
    addChild(videoPanel, 250);

    videoBoard = Sprite::create("watch_reword_Popup.png");
    videoBoard->setPosition(320 * rx, 568 * ry);
    videoBoard->setScale(s);
    videoPanel->addChild(videoBoard);
    videoCloseButton = Sprite::create("Watch_Close_Btn.png");
    videoCloseButton->setPosition(430 * rx, 380 * ry);
    videoCloseButton->setScale(s);
    videoPanel->addChild(videoCloseButton);
    videoWatchButton = Sprite::create("Watch_Now_Btn.png");
    videoWatchButton->setPosition(210 * rx, 380 * ry);
    videoWatchButton->setScale(s);
    videoPanel->addChild(videoWatchButton);

    videoPanel->runAction(easeElasticInOut(scaleTo(0.2f, s), 0.3f));
    setToucheOff(0.5f);
}

void Play_area::closeVideoPopup() {
    videoPopupOpen = false;
    if (videoPanel) videoPanel->setScale(0);
    if (videoShade) {
        videoShade->runAction(removeSelf());
        videoShade = nullptr;
    }
}

void Play_area::onVideoTouch(Vec2 world) {
    if (!videoPanel) return;
    const Vec2 p = videoPanel->convertToNodeSpace(world);
    if (videoCloseButton && videoCloseButton->boundingBox().containsPoint(p)) {
        setToucheOff(1.0f);
        Audio::instance().playEffect("Button_Click.mp3");
        videoCloseButton->runAction(ui::squashEffect());
        closeVideoPopup();  // the result popup underneath carries on
        return;
    }
    if (videoWatchButton && videoWatchButton->boundingBox().containsPoint(p)) {
        setToucheOff(1.0f);
        Audio::instance().playEffect("Button_Click.mp3");
        videoWatchButton->runAction(ui::squashEffect());
        runAction(sequence(delay(0.5f), callFunc([this] { videoPopupOpen = false; }),
                           callFunc([] { isPoppupOpen = false; })));
        if (videoPanel) videoPanel->runAction(sequence(delay(0.5f), scaleTo(0.3f, 0.0f)));
        if (ColorLayer* shade = videoShade) {
            videoShade = nullptr;
            shade->runAction(sequence(delay(0.7f), removeSelf()));
        }
        scheduleOnce("showRewardAd", [this](float dt) { showRewardAd(dt); }, 0.5f);
    }
}

void Play_area::showRewardAd(float) {
    setToucheOff(0.5f);
    AdNetwork::getInstance()->showRewardAd();
    unschedule("checkIsAdLoad");
    schedule("checkIsAdLoad", [this](float dt) { checkIsAdLoad(dt); }, 0);
}

void Play_area::checkIsAdLoad(float) {
    const int outcome = AdNetwork::getInstance()->rewardAdResult;
    if (outcome != 1 && outcome != 2) return;
    unschedule("checkIsAdLoad");
    prefs::Batch batch;  // the level passed for the video and the video marked as handled
    if (outcome == 1) {
        // Skipped for the video: the failed level counts as passed.
        if (Level_Change) advanceFreeChoice();
        else advanceProgression();
        prefs::storeInt(REWARD_AD, 0);
        nextViewSelector = 2;
        scheduleOnce("next_View", [this](float dt) { next_View(dt); }, 0.7f);
        ENG_LOG("Play_area: rewarded video earned; on to level %d", Which_Level);
        return;
    }
    prefs::storeInt(REWARD_AD, 0);
    // No reward: the failed result is still on screen, so its buttons (retry, another video)
    // take the touches again and play behind it stays frozen.
    if (resultPopupOpen) isPoppupOpen = true;
    ENG_LOG("Play_area: rewarded video not earned; the result popup stays");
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

// ---- Back key ----

void Play_area::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    // One press a second: a double press acts once.
    if (keyListener) {
        keyListener->setEnabled(false);
        KeyListener* listener = keyListener;
        runAction(sequence(delay(1.0f), callFunc([listener] { listener->setEnabled(true); })));
    }
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
    } else if (!isPoppupOpen) {
        if (Scene* s = createSceneNamed("Loading_Screen")) Director::instance().replaceSceneFade(s, 0.5f);
    } else if (videoPopupOpen) {
        closeVideoPopup();
    } else if (pausePopupOpen) {
        Pause_Popup_Create();
    }
    // With only the result popup up, Back does nothing: the popup's buttons lead on.
}
