#include "platform/CommanBridge.h"

#include <cstdio>

#include "HostActivity.h"
#include "SystemKit.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "platform/AdNetwork.h"
#include "platform/HostCallbacks.h"
#include "platform/PlatformSettings.h"
#include "platform/PlayServiceBridge.h"
#include "shell/GameState.h"
#include "scene/Scene.h"
#include "shell/PrefKeys.h"
#include "shell/SceneRegistry.h"
#include "shell/Store.h"
#include "storage/PreferenceStore.h"

namespace {
const char* kPackageId = "com.lumetra.vantaro";
const char* kGameName = "Vantaro";
const char* kPopupName = "RatePopup";
constexpr int kPopupZ = 5000;

kits::HostActivity& host() { return kits::HostActivity::get(); }

// A mailbox we can put into a mailto text as it is: one '@', nothing that would start another part.
bool plainMailbox(const std::string& m) {
    if (m.empty() || m.find('@') == std::string::npos || m.find('@') != m.rfind('@')) return false;
    for (unsigned char c : m)
        if (c <= ' ' || c == 0x7f || c == '?' || c == '&' || c == '#' || c == '%' || c == '=') return false;
    return true;
}

// The store base is scheme and host: https only, no query or fragment of its own.
bool plainStoreBase(const std::string& b) {
    if (b.rfind("https://", 0) != 0 || b.size() <= 8) return false;
    for (unsigned char c : b)
        if (c <= ' ' || c == 0x7f || c == '?' || c == '#' || c == '@' || c == '\\') return false;
    return true;
}

bool openLink(const std::string& url) { return !url.empty() && kits::openUrl(url); }

void markAnswered() {
    prefs::storeInt(keys::isReviewCancle, 1);
}

// Removes the popup at once; the flag follows 0.3 s later so the tap that closed it reaches no
// screen behind. The delay is not tied to the scene: a scene replaced within the 0.3 s would
// otherwise leave the flag set and the next screens deaf to touches.
void closePopup() {
    eng::Director::instance().scheduler().schedule(
        nullptr, "RatePopup.close", [](float) { isReviewRunning = false; }, 0.3f, 0, 0, false);
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return;
    if (eng::Node* popup = scene->getChildByName(kPopupName)) {
        popup->removeFromParent(true);
        // Its cleanup clears the flag for a popup that goes with its scene; closed here, the
        // flag waits for the step above.
        isReviewRunning = true;
    }
}
}  // namespace

CommanBridge* CommanBridge::getInstance() {
    // Never destroyed: platform callbacks may arrive until the process ends.
    static CommanBridge* instance = [] {
        installHostCallbacks();
        auto* b = new CommanBridge();
        b->retain();
        return b;
    }();
    return instance;
}

void CommanBridge::initAddons() {
    AdNetwork::getInstance()->initAddons();
    PlayServiceBridge::getInstance()->initAddons();
}

void CommanBridge::loadAddons() {
    AdNetwork::getInstance()->loadAddons();
    PlayServiceBridge::getInstance()->loadAddons();
}

void CommanBridge::showFullAd() { AdNetwork::getInstance()->showFullAd(); }

std::string CommanBridge::storePageUrl() {
    const std::string& base = PlatformSettings::get().storeBase;
    if (!plainStoreBase(base)) return {};
    std::string b = base;
    while (b.back() == '/') b.pop_back();
    return b + "/store/apps/details?id=" + kPackageId;
}

std::string CommanBridge::reviewMailUrl() {
    const std::string& mailbox = PlatformSettings::get().supportMail;
    if (!plainMailbox(mailbox)) return {};
    // Spaces stay as they are: the mail apps take the text unencoded.
    return "mailto:to=" + mailbox + "?cc=&subject=" + kGameName + " Review &body=Write us your valuable review";
}

void CommanBridge::showReviewPopUp() {
    if (eng::PreferenceStore::instance().getInt(keys::isReviewCancle) != 0) return;
    if (!isInternetConnected()) return;
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return;
    eng::Layer* popup = createPopupNamed(kPopupName);  // the screens register how it is made
    if (!popup) return;
    popup->setName(kPopupName);
    scene->addChild(popup, kPopupZ);
}

void CommanBridge::giveRate() {
    std::string store = storePageUrl();
    if (store.empty()) ENG_LOG("the store page setting is not a usable https address");
    if (!openLink(store)) return;
    closePopup();
    markAnswered();
}

void CommanBridge::contactUs() {
    std::string mail = reviewMailUrl();
    if (mail.empty()) ENG_LOG("the support mailbox setting is not a plain mail address");
    if (!openLink(mail) && !openLink(storePageUrl())) return;
    closePopup();
    markAnswered();
}

void CommanBridge::Remove_ReviewPopUP() { closePopup(); }

void CommanBridge::showExitDialog() { host().callVoid("showExitPop"); }

void CommanBridge::showLoadingBar() { host().callVoid("showLoadingBar"); }

void CommanBridge::openShareSheet(const char* path) { host().callVoidWithString("sharePhoto", path ? path : ""); }

void CommanBridge::shareDone() { isShareRunning = false; }

bool CommanBridge::isInternetConnected() { return host().callBool("isConnected"); }

void CommanBridge::showNetworkErrorMessage() { host().callVoid("showNetworkErrorMessage"); }

void CommanBridge::volumeOff() {
    auto& audio = eng::Audio::instance();
    audio.setMusicVolume(0);
    audio.setEffectsVolume(0);
}

void CommanBridge::volumeOn() {
    if (!isMusicOn) return;
    auto& audio = eng::Audio::instance();
    audio.setMusicVolume(0.6f);
    audio.setEffectsVolume(0.6f);
}
