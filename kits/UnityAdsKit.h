/*
 * The game asks UnityAds whether a placement is ready and shows it, and UnityAdsListener hears how
 * that went. There is no load request: readiness is polled with isReady or heard through
 * onUnityAdsReady.
 */
#pragma once
// The advertising kit's Unity Ads interface: placements "video" and "rewardedVideo".
#include <memory>
#include <string>

namespace kits {

enum class UnityFinishState { Completed, Skipped, Error };

class UnityAdsListener {
public:
    virtual ~UnityAdsListener() = default;
    virtual void onUnityAdsReady(const std::string& placement) { (void)placement; }
    virtual void onUnityAdsStart(const std::string& placement) { (void)placement; }
    // The state decides about a reward, since there is no separate reward report as AdMobListener
    // has.
    virtual void onUnityAdsFinish(const std::string& placement, UnityFinishState state) {
        (void)placement; (void)state;
    }
    // Carries no placement argument, so a listener relies on onUnityAdsFinish to learn which
    // advert ended.
    virtual void onUnityAdsError(int code, const std::string& message) { (void)code; (void)message; }
};

class UnityAds {
public:
    virtual ~UnityAds() = default;
    static UnityAds& get();
    static void install(std::unique_ptr<UnityAds> impl);

    virtual void init() = 0;
    virtual void setListener(UnityAdsListener* listener) = 0;
    virtual bool isReady(const std::string& placement) = 0;
    virtual void show(const std::string& placement) = 0;
};

}  // namespace kits
