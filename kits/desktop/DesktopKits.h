#pragma once
// Factories of the desktop stand-ins (the default implementations of the kits).
#include <memory>

#include "AdMobKit.h"
#include "GameServicesKit.h"
#include "HostActivity.h"
#include "PushKit.h"
#include "UnityAdsKit.h"

namespace kits::desktop {
std::unique_ptr<AdMob> makeAdMob();
std::unique_ptr<UnityAds> makeUnityAds();
std::unique_ptr<Push> makePush();
std::unique_ptr<GameServices> makeGameServices();
std::unique_ptr<HostActivity> makeHostActivity();
}  // namespace kits::desktop
