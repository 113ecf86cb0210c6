#pragma once
// The advertising kit's AdMob interface: placements by name ("home", "gameover", "rewarded").
#include <memory>
#include <string>

namespace kits {

/// What the kit reports about AdMob adverts; every notification defaults to doing nothing.
class AdMobListener {
public:
    virtual ~AdMobListener() = default;
    virtual void onAdMobAdReceived(const std::string& placement) { (void)placement; }
    virtual void onAdMobAdFailedToLoad(const std::string& placement, const std::string& error) {
        (void)placement; (void)error;
    }
    virtual void onAdMobAdWillPresent(const std::string& placement) { (void)placement; }
    virtual void onAdMobAdClicked(const std::string& placement) { (void)placement; }
    virtual void onAdMobRewarded(const std::string& placement, const std::string& currency, double amount) {
        (void)placement; (void)currency; (void)amount;
    }
    virtual void onAdMobAdWillDismiss(const std::string& placement) { (void)placement; }
    virtual void onAdMobAdDismissed(const std::string& placement) { (void)placement; }
};

class AdMob {
public:
    virtual ~AdMob() = default;
    /// The installed implementation (the desktop stand-in unless another was installed).
    static AdMob& get();
    static void install(std::unique_ptr<AdMob> impl);

    virtual void init() = 0;
    virtual void setListener(AdMobListener* listener) = 0;
    virtual void load(const std::string& placement) = 0;
    virtual bool isAvailable(const std::string& placement) = 0;
    virtual void show(const std::string& placement) = 0;
    virtual void hide(const std::string& placement) = 0;
    /// Height of the banner now shown, in device pixels (0 when none).
    virtual float bannerHeightInPixels() = 0;
};

}  // namespace kits
