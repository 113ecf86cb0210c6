/*
 * Routes each callback of the host activity to the settings, the ad network or the bridge. The
 * singletons are looked up inside the callbacks and not during installation, because CommanBridge
 * installs this object while its own instance is still being built.
 */
#include "platform/HostCallbacks.h"

#include "HostActivity.h"
#include "platform/AdNetwork.h"
#include "platform/CommanBridge.h"
#include "platform/PlatformSettings.h"

namespace {
class GameHostCallbacks : public kits::HostCallbacks {
public:
    // Despite its name, this hands the host the appLovinKey setting.
    std::string initScaleVal() override { return PlatformSettings::get().appLovinKey; }
    std::string initStartApp() override { return PlatformSettings::get().startAppId; }
    void rewardAdSuccessCallback() override { AdNetwork::getInstance()->rewardAdSuccess(); }
    void rewardAdFailedCallback() override { AdNetwork::getInstance()->onHostRewardFailed(); }
    void failedToLoadBanner() override { AdNetwork::getInstance()->onHostBannerFailed(); }
    void resetviewscale(float bannerHeightPixels) override { AdNetwork::getInstance()->onHostBannerHeight(bannerHeightPixels); }
    void resetviewscale1() override { AdNetwork::getInstance()->onHostBannerGone(); }
    void volumeOff() override { CommanBridge::getInstance()->volumeOff(); }
    void volumeOn() override { CommanBridge::getInstance()->volumeOn(); }
    void saveShareCallback() override { CommanBridge::getInstance()->shareDone(); }
};
}  // namespace

void installHostCallbacks() {
    // Static, so the address given to the host stays valid after this function returns.
    static GameHostCallbacks callbacks;
    kits::setHostCallbacks(&callbacks);
}
