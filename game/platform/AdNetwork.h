#pragma once
// Ad mediation: for each banner, interstitial and rewarded request, walks the network order until
// a network serves. Screens poll rewardAdResult after showRewardAd().
#include <cstdint>
#include <string>

#include "AdMobKit.h"
#include "UnityAdsKit.h"
#include "scene/Scene.h"

class AdNetwork : public eng::Layer, public kits::AdMobListener, public kits::UnityAdsListener {
public:
    static AdNetwork* getInstance();

    void initAddons();
    void loadAddons();

    void showBannerAd();
    void showBannerAds();
    /// An interstitial turn. A screen that is replaced a moment later passes false: the rate
    /// popup, a child of the running scene, would go with it, so that turn shows an interstitial
    /// and the rate popup waits for the next one.
    void showFullAd(bool mayOfferReview = true);
    void showRewardAd();
    void setViewScaleRatio(float ratio, int source);
    void resetViewScale();

    void rewardAdSuccess();
    void rewardAdFailed();

    // Host callbacks (AppActivity natives) that land here.
    void onHostRewardFailed();
    void onHostBannerFailed();
    void onHostBannerHeight(float heightPixels);
    void onHostBannerGone();

    // The configuration request (sent once, from the construction).
    void getAdValues();

    // AdMob notifications.
    void onAdMobAdReceived(const std::string& placement) override;
    void onAdMobAdFailedToLoad(const std::string& placement, const std::string& error) override;
    void onAdMobRewarded(const std::string& placement, const std::string& currency, double amount) override;
    void onAdMobAdWillDismiss(const std::string& placement) override;
    void onAdMobAdDismissed(const std::string& placement) override;
    // Unity Ads notifications.
    void onUnityAdsFinish(const std::string& placement, kits::UnityFinishState state) override;

    int reviewPopupCounter = 7;
    int64_t lastFullAdTime = 0;
    int64_t fullAdRequestTime = 0;
    unsigned bannerSequenceIndex = 0;
    unsigned fullAdSequenceIndex = 0;
    unsigned rewardSequenceIndex = 0;
    bool admobBannerPending = false;
    /// 0 pending, 1 earned, 2 failed; -1 written by a screen that consumed the outcome.
    int rewardAdResult = 0;

private:
    AdNetwork();

    void showBannerAdWithSequence();
    void showAdMobBannerAd();
    void showAppLovinBannerAd();
    void showStartAppBannerAd();
    void hideStartAppBannerAd();
    void hideAppLovinBannerAd();

    void showFullAdWithSequence();
    void showAdMobFullAd();
    void showUnityFullAd();
    void showAppLovinFullAd();
    void showStartAppFullAd();

    void showRewardAdWithSequence();
    void showAdMobRewardAd();
    void showUnityRewardAd();
    void showAppLovinRewardAd();
    void showStartAppRewardAd();

    void fullAdShown();
    void admobRewardedClosed();
    static int64_t nowSeconds();
};
