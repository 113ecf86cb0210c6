#pragma once
// The host activity (AppActivity): its static methods the game calls, and the native methods it
// calls back. A method the host does not have is skipped; a skipped boolean counts as false.
#include <memory>
#include <string>

namespace kits {

class HostActivity {
public:
    virtual ~HostActivity() = default;
    static HostActivity& get();
    static void install(std::unique_ptr<HostActivity> impl);

    /// A "()V" method.
    virtual void callVoid(const std::string& method) = 0;
    /// A "()Z" method; false when it is missing.
    virtual bool callBool(const std::string& method) = 0;
    /// A "(Ljava/lang/String;)V" method.
    virtual void callVoidWithString(const std::string& method, const std::string& arg) = 0;
};

/// The native methods of AppActivity, implemented by the game and registered with the kit.
class HostCallbacks {
public:
    virtual ~HostCallbacks() = default;
    virtual std::string initScaleVal() = 0;
    virtual std::string initStartApp() = 0;
    virtual void rewardAdSuccessCallback() = 0;
    virtual void rewardAdFailedCallback() = 0;
    virtual void failedToLoadBanner() = 0;
    virtual void resetviewscale(float bannerHeightPixels) = 0;
    virtual void resetviewscale1() = 0;
    virtual void volumeOff() = 0;
    virtual void volumeOn() = 0;
    virtual void saveShareCallback() = 0;
};

void setHostCallbacks(HostCallbacks* callbacks);
/// Null until the game registered its callbacks.
HostCallbacks* hostCallbacks();

}  // namespace kits
