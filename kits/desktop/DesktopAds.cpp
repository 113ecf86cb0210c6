// Desktop stand-ins of the advertising kit: AdMob, Unity Ads and the push-notification start.
// Fill comes from the outside world (ads NETWORK PLACEMENT fill|empty); adverts are the test advert.
#include <set>

#include "World.h"
#include "desktop/DesktopKits.h"
#include "desktop/Overlay.h"
#include "desktop/TestAdvert.h"
#include "desktop/TestBanner.h"

namespace kits::desktop {

namespace {
// Answers the game's advert calls with test pictures and reports back through the listener the
// game set. Load and show requests go into the world's call record and are checked against the
// network's fill. A refused full-screen advert is answered in a later frame; a granted one goes to
// TestAdvert, whose closing callback reads adResult to choose the report. Both advert classes use
// the same TestAdvert, so while it shows neither offers another full-screen advert. The callbacks
// they hand out are guarded by a Lifetime and do nothing once their object is gone.
World& world() { return World::instance(); }

const char* kAdMob = "ADMOB";
const char* kUnity = "UNITY";
const char* kBannerPlacement = "home";

// A placement that is neither the banner nor a rewarded one is an interstitial.
bool fills(const char* network, const std::string& placement) {
    if (!world().canServe(network, placement)) return false;
    // The network's refusal above holds for every kind of placement, while the switch only takes
    // away interstitials: with fillsInterstitials false, "home" still fills.
    return placement == kBannerPlacement || isRewardedPlacement(placement) || world().fillsInterstitials;
}

class DesktopAdMob : public AdMob {
public:
    void init() override { TestAdvert::prepare(); }
    void setListener(AdMobListener* listener) override { listener_ = listener; }

    void load(const std::string& placement) override {
        world().recordCall("admob.load " + placement);
        // Remembered even when there is no fill, and never erased: one load covers repeated shows,
        // and a fill switched on later makes the placement available without another load.
        requested_.insert(placement);
        // Decided now, so a change of the world before the later frame does not alter this load's
        // report. The listener, in contrast, is looked up when the report is made.
        bool fill = fills(kAdMob, placement);
        Overlay::later(life_.guard([this, placement, fill] {
            if (!listener_) return;
            if (fill) listener_->onAdMobAdReceived(placement);
            else listener_->onAdMobAdFailedToLoad(placement, "No fill");
        }));
    }

    bool isAvailable(const std::string& placement) override {
        if (!requested_.count(placement) || !fills(kAdMob, placement)) return false;
        // The banner can be shown beside a full-screen advert, so only the other placements wait
        // for that to close.
        return placement == kBannerPlacement || !TestAdvert::showing();
    }

    void show(const std::string& placement) override {
        world().recordCall("admob.show " + placement);
        if (placement == kBannerPlacement) {
            // An unavailable banner is dropped without any report to the listener, unlike a
            // full-screen advert.
            if (isAvailable(placement)) TestBanner::show(kAdMob);
            return;
        }
        bool rewarded = isRewardedPlacement(placement);
        // AdResult::Fail stops rewarded adverts only; an interstitial still shows.
        bool fail = rewarded && world().adResult == AdResult::Fail;
        if (fail || !isAvailable(placement)) {
            // The kit closes an advert it could not show, so the game hears an end either way.
            Overlay::later(life_.guard([this, placement] {
                if (!listener_) return;
                listener_->onAdMobAdFailedToLoad(placement, "Failed to show");
                listener_->onAdMobAdDismissed(placement);
            }));
            return;
        }
        if (listener_) listener_->onAdMobAdWillPresent(placement);
        TestAdvert::show(kAdMob, placement, rewarded, life_.guard([this, placement, rewarded] {
            if (!listener_) return;
            // adResult is read at closing time, so a change while the advert is up counts. With
            // Earn a rewarded advert reports the reward, then the two dismissals; with Skip only
            // the dismissals.
            if (rewarded && world().adResult == AdResult::Earn) listener_->onAdMobRewarded(placement, "coins", 1);
            listener_->onAdMobAdWillDismiss(placement);
            listener_->onAdMobAdDismissed(placement);
        }));
    }

    void hide(const std::string& placement) override {
        if (placement == kBannerPlacement) TestBanner::hide(kAdMob);
    }

    float bannerHeightInPixels() override { return TestBanner::heightPixels(kAdMob); }

private:
    AdMobListener* listener_ = nullptr;
    std::set<std::string> requested_;
    Lifetime life_;
};

class DesktopUnityAds : public UnityAds {
public:
    void init() override { TestAdvert::prepare(); }
    void setListener(UnityAdsListener* listener) override { listener_ = listener; }

    bool isReady(const std::string& placement) override {
        // Unlike AdMob there is no load step here: fill and a free screen are enough.
        return fills(kUnity, placement) && !TestAdvert::showing();
    }

    void show(const std::string& placement) override {
        world().recordCall("unity.show " + placement);
        bool rewarded = isRewardedPlacement(placement);
        if (!isReady(placement) || (rewarded && world().adResult == AdResult::Fail)) {
            Overlay::later(life_.guard([this, placement] {
                if (!listener_) return;
                listener_->onUnityAdsError(1, "Placement " + placement + " could not be shown");
                listener_->onUnityAdsFinish(placement, UnityFinishState::Error);
            }));
            return;
        }
        if (listener_) listener_->onUnityAdsStart(placement);
        TestAdvert::show(kUnity, placement, rewarded, life_.guard([this, placement, rewarded] {
            if (!listener_) return;
            // Only a rewarded video can end as skipped; an interstitial finishes as Completed even
            // when adResult is Skip.
            bool skipped = rewarded && world().adResult == AdResult::Skip;
            listener_->onUnityAdsFinish(placement, skipped ? UnityFinishState::Skipped : UnityFinishState::Completed);
        }));
    }

private:
    UnityAdsListener* listener_ = nullptr;
    Lifetime life_;
};

class DesktopPush : public Push {
public:
    void init() override { world().recordCall("push.init"); }
};
}  // namespace

std::unique_ptr<AdMob> makeAdMob() { return std::make_unique<DesktopAdMob>(); }
std::unique_ptr<UnityAds> makeUnityAds() { return std::make_unique<DesktopUnityAds>(); }
std::unique_ptr<Push> makePush() { return std::make_unique<DesktopPush>(); }

}  // namespace kits::desktop
