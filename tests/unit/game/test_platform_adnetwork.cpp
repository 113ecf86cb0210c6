// Ad mediation against the desktop stand-ins: network orders, the interstitial gap, the rate
// popup's turn, rewarded outcomes and banner room.
#include "PlatformFixture.h"
#include "platform/CommanBridge.h"
#include "shell/PrefKeys.h"

namespace {

using Strings = std::vector<std::string>;
const char* kNoAds = "messagebox No Ads To Display | Please Try After Sometime";

class AdNetworkTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ads = freshAdNetwork();
        // As the start-up's loadAddons() does.
        kits::AdMob::get().setListener(ads);
        // Tests that never call loadAddons() depend on this registration, because the kits report
        // loads and endings to their listener.
        kits::UnityAds::get().setListener(ads);
    }
    kits::World& world() { return kits::World::instance(); }
    // Gives the exact number of entries, for logs where a request may appear once but not twice;
    // has() could not tell the two apart.
    int count(const Strings& list, const std::string& item) {
        return int(std::count(list.begin(), list.end(), item));
    }
    AdNetwork* ads = nullptr;
};

TEST_F(AdNetworkTest, TwoTurnsCloserThanTheGapShowOneInterstitial) {
    ads->showFullAd();
    EXPECT_EQ(calls(), Strings({"unity.show video"}));
    ASSERT_NE(overlay("TestAdvert"), nullptr);
    // Ten seconds outlast the advert itself, so the next turn is held back by the gap and not by
    // an advert still on screen.
    seconds(10);
    EXPECT_EQ(overlay("TestAdvert"), nullptr);
    ads->showFullAd();  // 10 s after the first: inside the 35 s gap
    EXPECT_TRUE(calls().empty());
    // 10 + 26 = 36 s since the first advert, just past the gap of 35. The refused turn in between
    // must not restart the gap, or this one would be refused as well.
    seconds(26);
    ads->showFullAd();
    EXPECT_EQ(calls(), Strings({"unity.show video"}));
}

TEST_F(AdNetworkTest, AGapRaisedByTheServerHoldsBackEvenTheFirstTurn) {
    AD_SHOW_COUNTER = 60;  // the answer came after the construction set the last time 35 s back
    // lastFullAdTime counts seconds while now counts milliseconds, hence the division.
    ads->lastFullAdTime = now / 1000 - 35;
    ads->showFullAd();
    EXPECT_TRUE(calls().empty());
    // 35 + 26 = 61 s, one more than the raised gap of 60.
    seconds(26);
    ads->showFullAd();
    EXPECT_EQ(calls(), Strings({"unity.show video"}));
}

TEST_F(AdNetworkTest, EmptyNetworksAreWalkedAgainOnEveryTurn) {
    intertialAdSequence = {"ADMOB", "UNITY", "APPLOVIN", "STARTAPP"};
    world().setFill("*", "*", false);
    // The request is made while nothing has an advert to give, so AdMob stays empty; the calls()
    // below drops its log entry.
    kits::AdMob::get().load("gameover");
    calls();
    // No time passes between the two turns. If a walk without a result started the gap, the second
    // turn would log nothing.
    for (int turn = 0; turn < 2; ++turn) {
        ads->showFullAd();
        // ADMOB and UNITY are passed over without a log entry, while the host networks are
        // recorded because they have to be asked to find out.
        EXPECT_EQ(calls(), Strings({"host.showApplovinFullAd", "host.showStartAppFullAd"}));
    }
    EXPECT_EQ(overlay("TestAdvert"), nullptr);
    // Now the last network has one: it serves at once, and the gap starts.
    world().setFill("STARTAPP", "*", true);
    ads->showFullAd();
    EXPECT_EQ(calls(), Strings({"host.showApplovinFullAd", "host.showStartAppFullAd"}));
    EXPECT_NE(overlay("TestAdvert"), nullptr);
    // The advert just served has started the gap, so this turn does not even ask the hosts.
    ads->showFullAd();
    EXPECT_TRUE(calls().empty());
}

TEST_F(AdNetworkTest, ANameThatIsNoNetworkEndsTheInterstitialWalk) {
    // Names must match exactly: "unity" differs from a real network only in its case. UNITY stands
    // behind each bad name and could serve, so an empty log shows that the walk stopped instead of
    // skipping the name.
    for (const char* bad : {"ad_name Not Set", "unity", ""}) {
        SCOPED_TRACE(bad);
        intertialAdSequence = {bad, "UNITY", "APPLOVIN"};
        ads->showFullAd();
        EXPECT_TRUE(calls().empty());
    }
    // UNITY is no banner network: the banner walk ends there too.
    bannerAdSequence = {"UNITY", "APPLOVIN"};
    // APPLOVIN comes next and would log a host banner request if the walk went on.
    ads->showBannerAds();
    EXPECT_TRUE(calls().empty());
}

TEST_F(AdNetworkTest, HostMethodsThatAreMissingCountAsNetworksWithoutAds) {
    intertialAdSequence = {"APPLOVIN", "STARTAPP"};
    // The two ways a host can refuse: a missing method leaves no log entry, while one that returns
    // false is recorded. Both send the walk onward.
    world().setHostMethodPresent("showApplovinFullAd", false);
    world().setHostMethodResult("showStartAppFullAd", false);
    ads->showFullAd();
    EXPECT_EQ(calls(), Strings({"host.showStartAppFullAd"}));
    EXPECT_EQ(overlay("TestAdvert"), nullptr);
}

TEST_F(AdNetworkTest, EveryFourthTurnAfterThreeInterstitialsOffersTheRatePopupInstead) {
    // With a gap of one second, the 6 s after each advert cover both the gap and the advert's own
    // running time.
    AD_SHOW_COUNTER = 1;
    for (int shown = 0; shown < 3; ++shown) {
        ads->showFullAd();
        EXPECT_EQ(calls(), Strings({"unity.show video"}));
        seconds(6);
    }
    // At 10 the next allowed turn goes to the popup, and taking that turn puts the counter back to
    // 1.
    EXPECT_EQ(ads->reviewPopupCounter, 10);
    ads->showFullAd();
    // The popup checks the network before it opens; no advert request may stand beside that check.
    EXPECT_EQ(calls(), Strings({"host.isConnected"}));
    EXPECT_NE(scene->getChildByName("RatePopup"), nullptr);
    EXPECT_EQ(ads->reviewPopupCounter, 1);
    // The turn was taken: the next one inside the gap shows nothing.
    ads->showFullAd();
    EXPECT_TRUE(calls().empty());
}

TEST_F(AdNetworkTest, TheRatePopupTurnTakesTheTimeEvenWhenNoPopupCanBeShown) {
    // Setting the counter directly saves playing three adverts first.
    ads->reviewPopupCounter = 10;
    world().networkUp = false;
    ads->showFullAd();
    EXPECT_EQ(scene->getChildByName("RatePopup"), nullptr);
    EXPECT_EQ(ads->reviewPopupCounter, 1);
    seconds(2);
    ads->showFullAd();
    // The log was not emptied after the first turn and may still hold its entries, so only the
    // video is looked for here.
    EXPECT_FALSE(has(calls(), "unity.show video"));
}

TEST_F(AdNetworkTest, AnsweredRatePopupLeavesEveryTurnToTheAdverts) {
    // A stored 1 marks the popup as answered.
    store().setInt(keys::isReviewCancle, 1);
    ads->reviewPopupCounter = 10;
    ads->showFullAd();
    EXPECT_EQ(calls(), Strings({"unity.show video"}));
    // The counter stays at 10 because the popup's turn never comes; only taking that turn resets
    // it.
    EXPECT_EQ(ads->reviewPopupCounter, 10);
}

TEST_F(AdNetworkTest, RewardedOutcomesByNetworkAndEnding) {
    struct Case {
        const char* network;
        kits::AdResult ending;
        // The value expected in rewardAdResult: 1 for a granted reward, 2 for none. It reads 0
        // while a video is still running.
        int result;
        bool messageBox;
    };
    // The networks differ in what a bad ending means. A skipped Unity video still counts as
    // earned. AdMob ending without a reward is final and shows no message box, while a Unity
    // failure or an AppLovin skip goes on down the order, finds nothing left and ends in the box.
    const Case cases[] = {
        {"ADMOB", kits::AdResult::Earn, 1, false},    {"ADMOB", kits::AdResult::Skip, 2, false},
        {"ADMOB", kits::AdResult::Fail, 2, false},    {"UNITY", kits::AdResult::Earn, 1, false},
        {"UNITY", kits::AdResult::Skip, 1, false},    {"UNITY", kits::AdResult::Fail, 2, true},
        {"APPLOVIN", kits::AdResult::Earn, 1, false}, {"APPLOVIN", kits::AdResult::Skip, 2, true},
        {"STARTAPP", kits::AdResult::Fail, 2, true},
    };
    // AdMob plays only what was loaded beforehand, and the two frames give the load time to
    // arrive.
    kits::AdMob::get().load("rewarded");
    frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " " + std::to_string(int(c.ending)));
        // With a single network in the order, a failure has no other network to fall back on, so
        // the outcome belongs to this one alone.
        rewardAdSequence = {c.network};
        world().adResult = c.ending;
        ads->showRewardAd();
        frames(2);
        // Failures are left out because they may be reported within these two frames.
        if (c.ending != kits::AdResult::Fail) {
            EXPECT_EQ(ads->rewardAdResult, 0) << "the outcome waits for the end of the video";
        }
        // Long enough for the video to end. The further half second below leaves room for a second
        // report, which must not replace the settled outcome.
        seconds(5.5);
        EXPECT_EQ(ads->rewardAdResult, c.result);
        EXPECT_EQ(has(calls(), kNoAds), c.messageBox);
        EXPECT_EQ(overlay("TestAdvert"), nullptr);
        seconds(0.5);
        EXPECT_EQ(ads->rewardAdResult, c.result) << "a late report changed the outcome";
    }
}

TEST_F(AdNetworkTest, EveryRewardedNetworkEmptyEndsInTheMessageBoxAndFailure) {
    world().setFill("UNITY", "*", false);
    world().setHostMethodResult("showApplovinRewardAd", false);
    // A value that is no outcome, so the 2 below must have been written by this call. No frame
    // runs in between: the whole walk is settled inside showRewardAd().
    ads->rewardAdResult = -1;
    ads->showRewardAd();
    EXPECT_EQ(ads->rewardAdResult, 2);
    // Unity is passed over without an entry, AppLovin's host method is asked and refuses, and the
    // box comes last.
    EXPECT_EQ(calls(), Strings({"host.showApplovinRewardAd", kNoAds}));
}

TEST_F(AdNetworkTest, AFailedVideoWalksOnToTheNextNetwork) {
    rewardAdSequence = {"UNITY", "APPLOVIN"};
    world().adResult = kits::AdResult::Fail;
    ads->showRewardAd();
    // Unity has failed already; it reports so in a later frame, and AppLovin then plays to the end.
    world().adResult = kits::AdResult::Earn;
    seconds(6);
    EXPECT_EQ(ads->rewardAdResult, 1);
    // No message box appears in the log, since it belongs to a walk that runs out of networks.
    EXPECT_EQ(calls(), Strings({"unity.show rewardedVideo", "host.showApplovinRewardAd"}));
}

TEST_F(AdNetworkTest, AdMobRewardedWithoutAnAdvertLoadsItAndWalksOn) {
    rewardAdSequence = {"ADMOB", "UNITY"};
    world().setFill("ADMOB", "rewarded", false);
    ads->showRewardAd();
    // The load is for a later turn: the walk does not wait for it but asks Unity within the same
    // call.
    EXPECT_EQ(calls(), Strings({"admob.load rewarded", "unity.show rewardedVideo"}));
    seconds(6);
    EXPECT_EQ(ads->rewardAdResult, 1);
}

TEST_F(AdNetworkTest, AStrayHostFailureAfterTheOutcomeShowsNothingMore) {
    rewardAdSequence = {"APPLOVIN", "STARTAPP"};
    ads->showRewardAd();
    seconds(6);
    ASSERT_EQ(ads->rewardAdResult, 1);
    calls();
    // Before an outcome this callback would move the walk on, and STARTAPP is still next in the
    // order, so a wrongly continued walk would show up in the log.
    kits::hostCallbacks()->rewardAdFailedCallback();
    EXPECT_EQ(ads->rewardAdResult, 1);
    EXPECT_TRUE(calls().empty());
}

// ---- Banners ---------------------------------------------------------------------------------

TEST_F(AdNetworkTest, StartUpLoadsThePlacementsAndTheHostBannerGivesWayToAdMob) {
    ads->loadAddons();
    EXPECT_EQ(calls(), Strings({"admob.load gameover", "admob.load home", "admob.load rewarded",
                                "host.appLovinBannerLoad"}));
    seconds(1.5);
    // AdMob has a banner ready, so the host's banner is taken down and the scene keeps its size.
    EXPECT_EQ(calls(), Strings({"host.startAppBannerUnLoad", "host.appLovinBannerUnLoad"}));
    EXPECT_EQ(overlay("TestBanner_APPLOVIN"), nullptr);
    EXPECT_FLOAT_EQ(scene->scaleY(), 1.0f);
}

TEST_F(AdNetworkTest, AHostBannerSqueezesTheSceneByItsHeight) {
    CurscreenSize = {1080, 1920};
    // The banner's new ratio is compared with the stored one, so the test starts from a scene at
    // full size.
    store().setFloat(keys::AdScaleRatio, 1.0f);
    // Without an AdMob banner the host's banner is not taken down and may claim its room.
    world().setFill("ADMOB", "home", false);
    ads->loadAddons();
    seconds(1.5);
    eng::Node* banner = overlay("TestBanner_APPLOVIN");
    ASSERT_NE(banner, nullptr);
    // 50 points at the window's density (640 px wide: 89 px) out of 1920.
    float ratio = 1 - 89.0f / 1920;
    // 1 - 89/1920 is about 0.954. The same figure is stored and applied to the scene's height,
    // while its width stays as it was.
    EXPECT_FLOAT_EQ(store().getFloat(keys::AdScaleRatio), ratio);
    EXPECT_NEAR(scene->scaleY(), ratio, 1e-4);
    EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);
    // The strip stays at the window's bottom edge whatever the scene's scale.
    eng::Rect strip = banner->children().front()->worldBoundingBox();
    EXPECT_NEAR(strip.minY(), 0, 0.01);
    EXPECT_NEAR(strip.size.width, 640, 0.01);
    EXPECT_NEAR(strip.size.height, 89 * 1136.0 / 1136, 0.01);
}

TEST_F(AdNetworkTest, AdMobBannerTakesTheBottomAndAsksForTheNextOne) {
    bannerAdSequence = {"ADMOB"};
    ads->loadAddons();
    calls();
    seconds(0.5);  // "home" received while the banner request waits: shown
    Strings seen = calls();
    EXPECT_TRUE(has(seen, "admob.show home"));
    // The host's banner is told to go although the order names only ADMOB, so two strips cannot
    // share the bottom edge.
    EXPECT_TRUE(has(seen, "host.appLovinBannerUnLoad"));
    EXPECT_NE(overlay("TestBanner_ADMOB"), nullptr);
    // Showing the banner clears the pending flag. The load that follows reports "home" again, and
    // the cleared flag keeps that report from showing it twice.
    EXPECT_FALSE(ads->admobBannerPending);
    seconds(1.5);
    EXPECT_FALSE(has(calls(), "admob.show home")) << "a later load report must not show it again";
    EXPECT_LT(store().getFloat(keys::AdScaleRatio), 1.0f);
}

TEST_F(AdNetworkTest, FailedBannersWalkOnDownTheOrder) {
    bannerAdSequence = {"ADMOB", "APPLOVIN", "STARTAPP"};
    world().setFill("ADMOB", "home", false);
    world().setFill("APPLOVIN", "banner", false);
    ads->loadAddons();
    seconds(1);
    Strings seen = calls();
    // Each failure report must move the walk exactly one step, so every host network is asked once
    // and not again.
    EXPECT_EQ(count(seen, "host.appLovinBannerLoad"), 1);
    EXPECT_EQ(count(seen, "host.startAppBannerLoad"), 1);
    EXPECT_NE(overlay("TestBanner_STARTAPP"), nullptr);
}

TEST_F(AdNetworkTest, ARatioThatIsAlreadyStoredScalesNothing) {
    store().setFloat(keys::AdScaleRatio, 1.0f);
    ads->setViewScaleRatio(1.0f, 1);  // a banner of height 0
    EXPECT_EQ(scene->numberOfRunningActions(), 0);
    ads->setViewScaleRatio(0.9f, 1);
    // The change is animated as one action on the scene, which has reached 0.9 after 1.1 s.
    EXPECT_EQ(scene->numberOfRunningActions(), 1);
    seconds(1.1);
    EXPECT_NEAR(scene->scaleY(), 0.9f, 1e-4);
    EXPECT_FLOAT_EQ(store().getFloat(keys::AdScaleRatio), 0.9f);
}

TEST_F(AdNetworkTest, AHostHeightWhileAdMobHasABannerOnlyTakesTheHostBannersDown) {
    kits::AdMob::get().load("home");
    frames(2);
    calls();
    store().setFloat(keys::AdScaleRatio, 1.0f);
    // The callback takes the banner's height and turns it into a ratio. On a screen 1920 high, for
    // example, 200 gives about 0.896 and 5 gives about 0.997, which is too small a change to act
    // on.
    kits::hostCallbacks()->resetviewscale(200);
    EXPECT_EQ(calls(), Strings({"host.startAppBannerUnLoad", "host.appLovinBannerUnLoad"}));
    kits::hostCallbacks()->resetviewscale(5);  // ratio above 0.99: nothing at all
    EXPECT_TRUE(calls().empty());
    EXPECT_FLOAT_EQ(store().getFloat(keys::AdScaleRatio), 1.0f);
    EXPECT_EQ(scene->numberOfRunningActions(), 0);
}

TEST_F(AdNetworkTest, AdvertCoversTheWindowAndTakesItsTouches) {
    int heard = 0;
    auto l = std::make_unique<eng::TouchAllAtOnceListener>();
    // Counts the touches that get past the advert to the game's scene.
    l->onBegan = [&](const std::vector<eng::Touch*>&) { ++heard; };
    eng::Director::instance().events().add(std::move(l), scene);
    // The scene is squeezed as if a banner were up; the advert must still cover the full 1136 and
    // not nine tenths of it.
    scene->setScale(1.0f, 0.9f);
    ads->showFullAd();
    frames(1);
    eng::Node* advert = overlay("TestAdvert");
    ASSERT_NE(advert, nullptr);
    eng::Rect r = advert->children().front()->worldBoundingBox();
    EXPECT_NEAR(r.minY(), 0, 0.01);
    EXPECT_NEAR(r.size.height, 1136, 0.01);
    auto& d = eng::Director::instance();
    d.touchBegan(0, 320, 568);
    d.touchEnded(0, 320, 568);
    EXPECT_EQ(heard, 0);
    // It follows the game to a new scene and ends on time there.
    auto* next = eng::Scene::create();
    d.replaceScene(next);
    // The replacement and the advert's move to the new scene need frames to take effect.
    frames(2);
    EXPECT_NE(next->getChildByName("TestAdvert"), nullptr);
    // The advert's time carries over: these 5 s and the few frames before them are enough, so the
    // scene change must not start it afresh.
    seconds(5);
    EXPECT_EQ(next->getChildByName("TestAdvert"), nullptr);
    d.touchBegan(0, 320, 568);
    d.touchEnded(0, 320, 568);
}

}  // namespace
