// Desktop stand-in of the host activity: AppLovin and StartApp adverts, the exit dialog, the busy
// indicator, the share sheet and the network state, as the outside world says. It calls the
// game's native callbacks in a later frame, as the host does from its own event loop.
#include <filesystem>

#include "World.h"
#include "base/Log.h"
#include "desktop/DesktopKits.h"
#include "desktop/Notice.h"
#include "desktop/Overlay.h"
#include "desktop/TestAdvert.h"
#include "desktop/TestBanner.h"
#include "scene/Node.h"
#include "storage/FileLookup.h"

namespace kits::desktop {

namespace {
World& world() { return World::instance(); }

void callback(void (HostCallbacks::*fn)()) {
    Overlay::later([fn] {
        if (HostCallbacks* cb = hostCallbacks()) (cb->*fn)();
    });
}

class DesktopHost : public HostActivity {
public:
    void callVoid(const std::string& method) override {
        if (!world().hostMethodPresent(method)) return;
        world().recordCall("host." + method);
        if (method == "appLovinBannerLoad") bannerLoad("APPLOVIN");
        else if (method == "startAppBannerLoad") bannerLoad("STARTAPP");
        else if (method == "appLovinBannerUnLoad") TestBanner::hide("APPLOVIN");
        else if (method == "startAppBannerUnLoad") TestBanner::hide("STARTAPP");
        else if (method == "showExitPop") exitPop();
        else if (method == "showLoadingBar") loadingBar();
        else if (method == "showNetworkErrorMessage") showNotice("HostNetworkError", "No internet connection", 2.5f);
    }

    bool callBool(const std::string& method) override {
        if (!world().hostMethodPresent(method)) return false;
        world().recordCall("host." + method);
        bool result = world().hostMethodResult(method);
        if (method == "isConnected") return result && world().networkUp;
        if (!result) return false;
        if (method == "showApplovinFullAd") return fullAd("APPLOVIN");
        if (method == "showStartAppFullAd") return fullAd("STARTAPP");
        if (method == "showApplovinRewardAd") return rewardAd("APPLOVIN");
        if (method == "showStartAppRewardAd") return rewardAd("STARTAPP");
        return result;
    }

    void callVoidWithString(const std::string& method, const std::string& arg) override {
        if (!world().hostMethodPresent(method)) return;
        world().recordCall("host." + method + " " + arg);
        if (method == "sharePhoto") sharePhoto(arg);
    }

private:
    void startSdks() {
        if (started_) return;
        started_ = true;
        // The host starts its SDKs with the keys the game hands it; they are never shown.
        if (HostCallbacks* cb = hostCallbacks()) {
            bool haveKey = !cb->initScaleVal().empty();
            cb->initStartApp();
            ENG_LOG("host: ad SDKs started in test mode%s", haveKey ? "" : " (no AppLovin key set)");
        }
    }

    void bannerLoad(const std::string& network) {
        startSdks();
        if (!world().canServe(network, "banner")) {
            callback(&HostCallbacks::failedToLoadBanner);
            return;
        }
        float h = TestBanner::show(network);
        Overlay::later([h] {
            if (HostCallbacks* cb = hostCallbacks()) cb->resetviewscale(h);
        });
    }

    bool fullAd(const std::string& network) {
        startSdks();
        if (!world().fillsInterstitials || !world().canServe(network, "interstitial")) return false;
        return TestAdvert::show(network, "interstitial", false, nullptr);
    }

    bool rewardAd(const std::string& network) {
        startSdks();
        if (!world().canServe(network, "rewarded") || TestAdvert::showing()) return false;
        if (world().adResult == AdResult::Fail) {
            callback(&HostCallbacks::rewardAdFailedCallback);
            return true;
        }
        return TestAdvert::show(network, "rewarded", true, [] {
            // The host knows only earned or failed: a video closed early is a failure.
            if (HostCallbacks* cb = hostCallbacks()) {
                if (world().adResult == AdResult::Earn) cb->rewardAdSuccessCallback();
                else cb->rewardAdFailedCallback();
            }
        });
    }

    void exitPop() {
        // On a phone the game hears no Back key while the leaderboard or an advert covers it; here
        // it does, and that Back closes the leaderboard (or is the advert's) rather than asking
        // to leave.
        if (Overlay::find("LeaderboardView") || TestAdvert::showing()) return;
        showQuestion("HostExitDialog", "Exit", "Do you really want to leave the game?", "Yes", "No",
                     [](bool yes) { if (yes) world().quit(); });
    }

    void loadingBar() {
        if (Overlay::find("HostLoadingBar")) return;
        showNotice("HostLoadingBar", "Please wait...", 10.0f);
    }

    void sharePhoto(const std::string& path) {
        if (eng::Node* busy = Overlay::find("HostLoadingBar")) Overlay::remove(busy);
        namespace fs = std::filesystem;
        std::error_code ec;
        std::string message;
        if (!fs::is_regular_file(path, ec)) {
            ENG_LOG("host: nothing to share at the given path");
            message = "The picture could not be found";
        } else {
            fs::path dir = fs::path(eng::FileLookup::instance().dataDir().empty() ? "." : eng::FileLookup::instance().dataDir()) / "Shared";
            fs::create_directories(dir, ec);
            fs::path target;
            for (int n = 1; n < 100000; ++n) {
                target = dir / ("Vantaro_" + std::to_string(n) + ".png");
                if (!fs::exists(target, ec)) break;
            }
            fs::copy_file(path, target, fs::copy_options::none, ec);
            if (ec) {
                ENG_LOG("host: the picture could not be saved: %s", ec.message().c_str());
                message = "The picture could not be saved";
            } else {
                ENG_LOG("host: picture saved to %s", target.string().c_str());
                message = "Picture saved to " + target.string();
            }
        }
        showNotice("HostShareSheet", message, 3.0f, [] {
            if (HostCallbacks* cb = hostCallbacks()) cb->saveShareCallback();
        });
    }

    bool started_ = false;
};
}  // namespace

std::unique_ptr<HostActivity> makeHostActivity() { return std::make_unique<DesktopHost>(); }

}  // namespace kits::desktop
