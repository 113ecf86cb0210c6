/*
 * Shows banners, interstitials and rewarded videos by walking the network order of the kind asked
 * for. A walk takes the name at its index, steps the index and calls that network's method; a
 * network that cannot serve sends the walk on to the next name. Kit and host reports come back
 * later and either settle the outcome or carry a walk on. The shared rewardAdResult holds 0 while
 * a video is awaited, 1 once it pays and 2 when it fails or closes unpaid.
 */
#include "platform/AdNetwork.h"

#include "HostActivity.h"
#include "PushKit.h"
#include "SystemKit.h"
#include "action/Action.h"
#include "app/Director.h"
#include "base/Clock.h"
#include "platform/AdConfig.h"
#include "platform/CommanBridge.h"
#include "platform/HostCallbacks.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "storage/PreferenceStore.h"

namespace {
const char* kAdMob = "ADMOB";
const char* kUnity = "UNITY";
const char* kAppLovin = "APPLOVIN";
const char* kStartApp = "STARTAPP";

const char* kBannerPlacement = "home";
const char* kFullPlacement = "gameover";
const char* kRewardPlacement = "rewarded";
const char* kUnityFullPlacement = "video";
const char* kUnityRewardPlacement = "rewardedVideo";

// The rate popup takes the place of an interstitial once this many have been counted.
constexpr int kReviewTurn = 10;

kits::HostActivity& host() { return kits::HostActivity::get(); }

// On a frame 2000 pixels high, a 100 pixel banner gives 0.95, and a height of 0 gives 1, the full
// screen. An unusable frame height also gives 1 instead of dividing by zero.
float bannerRatio(float heightPixels) {
    if (CurscreenSize.height <= 0) return 1.0f;
    return 1.0f - heightPixels / CurscreenSize.height;
}

// Set while an AdMob rewarded video is on screen: its two dismissal reports end it once.
bool gAdMobRewardOpen = false;
}  // namespace

AdNetwork* AdNetwork::getInstance() {
    // Never destroyed: the kit and the host report to it until the process ends.
    static AdNetwork* instance = [] {
        installHostCallbacks();
        auto* a = new AdNetwork();
        a->retain();
        return a;
    }();
    return instance;
}

// AdConfig::load() has to come first, because the start time below uses its gap. With a clock of
// 1000 and a gap of 35 it is 965, so a request at 1000 finds 35 seconds gone and passes.
AdNetwork::AdNetwork() {
    AdConfig::load();
    getAdValues();
    // The first interstitial of the run passes the gap at once.
    lastFullAdTime = nowSeconds() - AD_SHOW_COUNTER;
}

int64_t AdNetwork::nowSeconds() { return eng::WallClock::nowMs() / 1000; }

void AdNetwork::getAdValues() { AdConfig::getAdValues(); }

void AdNetwork::initAddons() {
    kits::Push::get().init();
    kits::AdMob::get().init();
    kits::UnityAds::get().init();
}

void AdNetwork::loadAddons() {
    auto& admob = kits::AdMob::get();
    // The listener is set before the loads, so that a kit answering at once still finds it.
    admob.setListener(this);
    admob.load(kFullPlacement);
    admob.load(kBannerPlacement);
    admob.load(kRewardPlacement);
    kits::UnityAds::get().setListener(this);
    showBannerAds();
}

// ---- Banners ---------------------------------------------------------------------------------

void AdNetwork::showBannerAd() {
    bannerSequenceIndex = 0;
    showBannerAdWithSequence();
}

void AdNetwork::showBannerAds() {
    bannerSequenceIndex = 0;
    showBannerAdWithSequence();
}

// The index moves on before the call, so a network that cannot serve resumes at the next name. The
// walk stops quietly at the end of the list or at a name with no branch here.
void AdNetwork::showBannerAdWithSequence() {
    if (bannerSequenceIndex >= bannerAdSequence.size()) return;
    const std::string name = bannerAdSequence[bannerSequenceIndex++];
    if (name == kAdMob) showAdMobBannerAd();
    else if (name == kAppLovin) showAppLovinBannerAd();
    else if (name == kStartApp) showStartAppBannerAd();
}

void AdNetwork::showAdMobBannerAd() {
    auto& admob = kits::AdMob::get();
    if (admob.isAvailable(kBannerPlacement)) {
        admob.show(kBannerPlacement);
        float h = admob.bannerHeightInPixels();
        hideStartAppBannerAd();
        hideAppLovinBannerAd();
        setViewScaleRatio(bannerRatio(h), 1);
    } else {
        showBannerAdWithSequence();
    }
    // Marks the load below as wanted for a banner, so that its report shows the banner or moves
    // the walk on.
    admobBannerPending = true;
    admob.load(kBannerPlacement);
}

void AdNetwork::showAppLovinBannerAd() { host().callVoid("appLovinBannerLoad"); }
void AdNetwork::showStartAppBannerAd() { host().callVoid("startAppBannerLoad"); }
void AdNetwork::hideStartAppBannerAd() { host().callVoid("startAppBannerUnLoad"); }
void AdNetwork::hideAppLovinBannerAd() { host().callVoid("appLovinBannerUnLoad"); }

void AdNetwork::setViewScaleRatio(float ratio, int source) {
    if (source == 2 && kits::AdMob::get().isAvailable(kBannerPlacement)) {
        // The AdMob banner has the bottom of the screen; the host's banners give way to it.
        if (ratio < 0.99f) {
            hideStartAppBannerAd();
            hideAppLovinBannerAd();
        }
        return;
    }
    auto& store = eng::PreferenceStore::instance();
    // A repeated ratio ends here, so the scene is not animated again. A new one is stored even
    // with no running scene, because scenes started later read it.
    if (ratio == store.getFloat(keys::AdScaleRatio)) return;
    prefs::storeFloat(keys::AdScaleRatio, ratio);
    if (eng::Scene* scene = eng::Director::instance().runningScene())
        scene->runAction(eng::scaleTo(1.0f, 1.0f, ratio));
}

void AdNetwork::resetViewScale() {
    float ratio = eng::PreferenceStore::instance().getFloat(keys::AdScaleRatio);
    if (eng::Scene* scene = eng::Director::instance().runningScene()) scene->setScale(1.0f, ratio);
}

void AdNetwork::onHostBannerFailed() { showBannerAdWithSequence(); }
void AdNetwork::onHostBannerHeight(float heightPixels) { setViewScaleRatio(bannerRatio(heightPixels), 2); }
void AdNetwork::onHostBannerGone() { setViewScaleRatio(1.0f, 2); }

// ---- Interstitials ---------------------------------------------------------------------------

void AdNetwork::showFullAd(bool mayOfferReview) {
    fullAdRequestTime = nowSeconds();
    // With a gap of 35 and the last ad at 100, a request at 134 returns and one at 135 goes on.
    if (fullAdRequestTime - lastFullAdTime < AD_SHOW_COUNTER) return;
    if (mayOfferReview && reviewPopupCounter == kReviewTurn &&
        eng::PreferenceStore::instance().getInt(keys::isReviewCancle) == 0) {
        // The popup uses up the gap as an ad would. Counting restarts at 1, so nine more
        // interstitials bring it to 10 again.
        lastFullAdTime = fullAdRequestTime;
        reviewPopupCounter = 1;
        CommanBridge::getInstance()->showReviewPopUp();
        return;
    }
    fullAdSequenceIndex = 0;
    showFullAdWithSequence();
}

void AdNetwork::showFullAdWithSequence() {
    // Running out leaves lastFullAdTime alone, so the next request need not wait for a new gap.
    if (fullAdSequenceIndex >= intertialAdSequence.size()) return;
    const std::string name = intertialAdSequence[fullAdSequenceIndex++];
    if (name == kAdMob) showAdMobFullAd();
    else if (name == kUnity) showUnityFullAd();
    else if (name == kAppLovin) showAppLovinFullAd();
    else if (name == kStartApp) showStartAppFullAd();
}

// Counts the gap from the request rather than from the end of the ad. The counter stops at 10, so
// the equality test in showFullAd() still holds when the popup cannot be offered at once.
void AdNetwork::fullAdShown() {
    lastFullAdTime = fullAdRequestTime;
    // Interstitials shown are what bring the rate popup's turn round.
    if (reviewPopupCounter < kReviewTurn) ++reviewPopupCounter;
}

void AdNetwork::showAdMobFullAd() {
    auto& admob = kits::AdMob::get();
    if (!admob.isAvailable(kFullPlacement)) {
        showFullAdWithSequence();
        return;
    }
    fullAdShown();
    admob.show(kFullPlacement);
}

void AdNetwork::showUnityFullAd() {
    auto& unity = kits::UnityAds::get();
    if (!unity.isReady(kUnityFullPlacement)) {
        showFullAdWithSequence();
        return;
    }
    fullAdShown();
    unity.show(kUnityFullPlacement);
}

void AdNetwork::showAppLovinFullAd() {
    if (host().callBool("showApplovinFullAd")) fullAdShown();
    else showFullAdWithSequence();
}

void AdNetwork::showStartAppFullAd() {
    if (host().callBool("showStartAppFullAd")) fullAdShown();
    else showFullAdWithSequence();
}

// ---- Rewarded videos -------------------------------------------------------------------------

void AdNetwork::showRewardAd() {
    // Has to be 0 before the walk starts, since later failure reports from the host or Unity move
    // the walk on only while it is 0.
    rewardAdResult = 0;
    rewardSequenceIndex = 0;
    showRewardAdWithSequence();
}

void AdNetwork::showRewardAdWithSequence() {
    if (rewardSequenceIndex >= rewardAdSequence.size()) {
        rewardAdFailed();
        return;
    }
    const std::string name = rewardAdSequence[rewardSequenceIndex++];
    if (name == kAdMob) showAdMobRewardAd();
    else if (name == kUnity) showUnityRewardAd();
    else if (name == kAppLovin) showAppLovinRewardAd();
    else if (name == kStartApp) showStartAppRewardAd();
    else rewardAdFailed();  // the walk ends here; the waiting screen still needs an outcome
}

void AdNetwork::showAdMobRewardAd() {
    auto& admob = kits::AdMob::get();
    if (admob.isAvailable(kRewardPlacement)) {
        // Set before show(), so that a dismissal reported during the call is not ignored.
        gAdMobRewardOpen = true;
        admob.show(kRewardPlacement);
        return;
    }
    admob.load(kRewardPlacement);
    showRewardAdWithSequence();
}

void AdNetwork::showUnityRewardAd() {
    auto& unity = kits::UnityAds::get();
    if (unity.isReady(kUnityRewardPlacement)) unity.show(kUnityRewardPlacement);
    else showRewardAdWithSequence();
}

void AdNetwork::showAppLovinRewardAd() {
    if (!host().callBool("showApplovinRewardAd")) showRewardAdWithSequence();
}

void AdNetwork::showStartAppRewardAd() {
    if (!host().callBool("showStartAppRewardAd")) showRewardAdWithSequence();
}

void AdNetwork::rewardAdSuccess() { rewardAdResult = 1; }

void AdNetwork::rewardAdFailed() {
    kits::messageBox("No Ads To Display", "Please Try After Sometime");
    rewardAdResult = 2;
}

void AdNetwork::onHostRewardFailed() {
    // Only a request still waiting for its outcome walks on; a stray report changes nothing.
    if (rewardAdResult == 0) showRewardAdWithSequence();
}

// ---- Kit notifications -----------------------------------------------------------------------

void AdNetwork::onAdMobAdReceived(const std::string& placement) {
    if (placement == kBannerPlacement && admobBannerPending) {
        showAdMobBannerAd();
        // Cleared after the call, because showAdMobBannerAd() sets it again. Left set, the load
        // which that call starts would show the banner once more on arrival and start another
        // load.
        admobBannerPending = false;
    }
}

void AdNetwork::onAdMobAdFailedToLoad(const std::string& placement, const std::string&) {
    if (placement == kBannerPlacement && admobBannerPending) {
        // Cleared before the walk goes on: a second ADMOB name in the order would set it again for
        // its own load, and that mark has to survive.
        admobBannerPending = false;
        showBannerAdWithSequence();
    }
}

void AdNetwork::onAdMobRewarded(const std::string&, const std::string&, double) {
    // Remembers the reward for the dismissal that follows; without it admobRewardedClosed() would
    // turn the result from 1 to 2.
    IS_Admob_Reward_Check = true;
    rewardAdSuccess();
    kits::AdMob::get().load(kRewardPlacement);
}

void AdNetwork::admobRewardedClosed() {
    // The kit reports both the coming and the finished dismissal; the video ends on the first.
    if (!gAdMobRewardOpen) return;
    // For a paid video the first report sets 1 and clears the reward mark. Were the second let
    // through, it would find no mark and set 2.
    gAdMobRewardOpen = false;
    if (IS_Admob_Reward_Check) {
        IS_Admob_Reward_Check = false;
        rewardAdResult = 1;
    } else {
        rewardAdResult = 2;
    }
    kits::AdMob::get().load(kRewardPlacement);
}

void AdNetwork::onAdMobAdWillDismiss(const std::string& placement) {
    if (placement == kRewardPlacement) admobRewardedClosed();
}

void AdNetwork::onAdMobAdDismissed(const std::string& placement) {
    if (placement == kRewardPlacement) admobRewardedClosed();
}

void AdNetwork::onUnityAdsFinish(const std::string& placement, kits::UnityFinishState state) {
    // The Unity interstitial has a placement of its own, whose end must not settle a reward.
    if (placement != kUnityRewardPlacement) return;
    // Watched or skipped pays; a video that broke off is a network that could not serve.
    if (state == kits::UnityFinishState::Error) {
        if (rewardAdResult == 0) showRewardAdWithSequence();
        return;
    }
    rewardAdSuccess();
}
