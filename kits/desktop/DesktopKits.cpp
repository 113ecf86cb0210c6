// Placeholder stand-ins: they record what the game asks; the full ones replace them.
#include "desktop/DesktopKits.h"

#include "World.h"

namespace kits::desktop {
namespace {
World& world() { return World::instance(); }

// Load and show leave only a record: nothing is drawn, and the stored listener is never called.
// Availability is asked of the world afresh each time, with the placement name passed as the
// advert kind.
class RecAdMob : public AdMob {
public:
    void init() override {}
    void setListener(AdMobListener* l) override { listener_ = l; }
    void load(const std::string& p) override { world().recordCall("admob.load " + p); }
    bool isAvailable(const std::string& p) override { return world().canServe("ADMOB", p); }
    void show(const std::string& p) override { world().recordCall("admob.show " + p); }
    void hide(const std::string&) override {}
    // No banner is ever drawn, so it takes up no height.
    float bannerHeightInPixels() override { return 0; }
    AdMobListener* listener_ = nullptr;
};
class RecUnity : public UnityAds {
public:
    void init() override {}
    void setListener(UnityAdsListener* l) override { listener_ = l; }
    // The answer depends on the world alone; an earlier show does not use anything up.
    bool isReady(const std::string& p) override { return world().canServe("UNITY", p); }
    void show(const std::string& p) override { world().recordCall("unity.show " + p); }
    UnityAdsListener* listener_ = nullptr;
};
class RecPush : public Push {
public:
    void init() override { world().recordCall("push.init"); }
};
// Signing in is recorded but changes nothing, so isSignedIn keeps giving whatever the world holds.
// Scores are likewise only written to the record, even for a player who is not signed in, and no
// listener hears of them.
class RecGames : public GameServices {
public:
    void init() override {}
    void setListener(GameServicesListener* l) override { listener_ = l; }
    bool isSignedIn() override { return world().signedIn; }
    void signIn() override { world().recordCall("games.signin"); }
    void submitScore(const std::string& b, int64_t s) override {
        world().recordCall("games.submit " + b + " " + std::to_string(s));
    }
    void showLeaderboard(const std::string& b) override { world().recordCall("games.show " + b); }
    GameServicesListener* listener_ = nullptr;
};
class RecHost : public HostActivity {
public:
    void callVoid(const std::string& m) override {
        // A call to a method the host lacks leaves no record, so the record lists only calls that
        // reached the host.
        if (world().hostMethodPresent(m)) world().recordCall("host." + m);
    }
    bool callBool(const std::string& m) override {
        // False has two sources: a method that is absent, which is not recorded, and one that is
        // present and set to answer false, which is. The record tells them apart.
        if (!world().hostMethodPresent(m)) return false;
        world().recordCall("host." + m);
        return world().hostMethodResult(m);
    }
    void callVoidWithString(const std::string& m, const std::string& a) override {
        if (world().hostMethodPresent(m)) world().recordCall("host." + m + " " + a);
    }
};
}  // namespace

// Each call builds a new object owned by the caller; the objects share no state except the world.
std::unique_ptr<AdMob> makeAdMob() { return std::make_unique<RecAdMob>(); }
std::unique_ptr<UnityAds> makeUnityAds() { return std::make_unique<RecUnity>(); }
std::unique_ptr<Push> makePush() { return std::make_unique<RecPush>(); }
std::unique_ptr<GameServices> makeGameServices() { return std::make_unique<RecGames>(); }
std::unique_ptr<HostActivity> makeHostActivity() { return std::make_unique<RecHost>(); }
}  // namespace kits::desktop
