// The installed implementation of each outside SDK; the desktop stand-ins unless replaced.
#include "AdMobKit.h"
#include "GameServicesKit.h"
#include "HostActivity.h"
#include "PushKit.h"
#include "UnityAdsKit.h"
#include "desktop/DesktopKits.h"

namespace kits {

namespace {
// Each type T gets its own static pointer, empty until an implementation is installed or first
// asked for.
template <class T>
std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> impl;
    return impl;
}
// Borrowed, not owned: whoever registers the callbacks keeps them alive, and passing null
// unregisters them.
HostCallbacks* gCallbacks = nullptr;
}  // namespace

AdMob& AdMob::get() {
    auto& s = slot<AdMob>();
    if (!s) s = desktop::makeAdMob();
    return *s;
}
// The assignment destroys the previous implementation, leaving references from earlier get() calls
// dangling.
void AdMob::install(std::unique_ptr<AdMob> impl) { slot<AdMob>() = std::move(impl); }

UnityAds& UnityAds::get() {
    auto& s = slot<UnityAds>();
    if (!s) s = desktop::makeUnityAds();
    return *s;
}
void UnityAds::install(std::unique_ptr<UnityAds> impl) { slot<UnityAds>() = std::move(impl); }

Push& Push::get() {
    auto& s = slot<Push>();
    if (!s) s = desktop::makePush();
    return *s;
}
void Push::install(std::unique_ptr<Push> impl) { slot<Push>() = std::move(impl); }

GameServices& GameServices::get() {
    auto& s = slot<GameServices>();
    if (!s) s = desktop::makeGameServices();
    return *s;
}
void GameServices::install(std::unique_ptr<GameServices> impl) { slot<GameServices>() = std::move(impl); }

HostActivity& HostActivity::get() {
    auto& s = slot<HostActivity>();
    if (!s) s = desktop::makeHostActivity();
    return *s;
}
void HostActivity::install(std::unique_ptr<HostActivity> impl) { slot<HostActivity>() = std::move(impl); }

void setHostCallbacks(HostCallbacks* callbacks) { gCallbacks = callbacks; }
HostCallbacks* hostCallbacks() { return gCallbacks; }

}  // namespace kits
