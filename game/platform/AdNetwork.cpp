#include "platform/AdNetwork.h"

AdNetwork* AdNetwork::getInstance() {
    static AdNetwork* instance = [] {
        auto* a = new AdNetwork();
        a->retain();
        return a;
    }();
    return instance;
}

AdNetwork::AdNetwork() {}
void AdNetwork::initAddons() {}
void AdNetwork::loadAddons() {}
void AdNetwork::showBannerAd() {}
void AdNetwork::showBannerAds() {}
void AdNetwork::showFullAd() {}
void AdNetwork::showRewardAd() { rewardAdResult = 0; }
void AdNetwork::setViewScaleRatio(float, int) {}
void AdNetwork::resetViewScale() {}
void AdNetwork::rewardAdSuccess() { rewardAdResult = 1; }
void AdNetwork::rewardAdFailed() { rewardAdResult = 2; }
void AdNetwork::onHostRewardFailed() {}
void AdNetwork::onHostBannerFailed() {}
void AdNetwork::onHostBannerHeight(float) {}
void AdNetwork::onHostBannerGone() {}
void AdNetwork::getAdValues() {}
void AdNetwork::onAdMobAdReceived(const std::string&) {}
void AdNetwork::onAdMobAdFailedToLoad(const std::string&, const std::string&) {}
void AdNetwork::onAdMobRewarded(const std::string&, const std::string&, double) {}
void AdNetwork::onAdMobAdWillDismiss(const std::string&) {}
void AdNetwork::onAdMobAdDismissed(const std::string&) {}
void AdNetwork::onUnityAdsFinish(const std::string&, kits::UnityFinishState) {}
