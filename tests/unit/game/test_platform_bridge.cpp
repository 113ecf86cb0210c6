// The host bridge: rate-popup answers and their links, the exit dialog, the share sheet, the
// network check and the host's volume callbacks, against the desktop host.
#include <filesystem>
#include <fstream>

#include "PlatformFixture.h"
#include "audio/Audio.h"
#include "platform/CommanBridge.h"
#include "platform/PlatformSettings.h"
#include "screens/RatePopup.h"
#include "shell/PrefKeys.h"

namespace {

using Strings = std::vector<std::string>;
// "url.open " is the log's mark for an opened link. The rest begins with the storeBase that
// SetUp() sets, so the two must be changed together.
const char* kStore = "url.open https://play.google.com/store/apps/details?id=com.lumetra.vantaro";
// Holds the supportMail from SetUp() in the same way, and the spaces must match the built link
// exactly.
const char* kMail =
    "url.open mailto:to=help@lumetra.example?cc=&subject=Vantaro Review &body=Write us your valuable review";

// The link settings and the two running flags are global and outlive a test. SetUp() therefore
// puts them in a known state, and TearDown() gives the settings back.
class BridgeTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        bridge = CommanBridge::getInstance();
        auto& s = PlatformSettings::get();
        // The copy has to be taken before the lines below change the settings.
        saved = s;
        s.storeBase = "https://play.google.com";
        s.supportMail = "help@lumetra.example";
        store().setInt(keys::isReviewCancle, 0);
        isReviewRunning = false;
        isShareRunning = false;
    }
    void TearDown() override {
        PlatformSettings::get() = saved;
        PlatformFixture::TearDown();
    }
    // Null means that no popup hangs on the scene, which the tests read as closed or never
    // offered.
    eng::Node* popup() { return scene->getChildByName("RatePopup"); }
    kits::World& world() { return kits::World::instance(); }

    CommanBridge* bridge = nullptr;
    PlatformSettings saved;
};

TEST_F(BridgeTest, RatePopupIsOfferedOnlyWhileUnansweredAndOnline) {
    store().setInt(keys::isReviewCancle, 1);
    bridge->showReviewPopUp();
    EXPECT_EQ(popup(), nullptr);
    // The stored answer is checked before the network, so nothing reaches the host.
    EXPECT_TRUE(calls().empty()) << "an answered popup does not even ask for the network";

    store().setInt(keys::isReviewCancle, 0);
    world().networkUp = false;
    bridge->showReviewPopUp();
    EXPECT_EQ(popup(), nullptr);
    world().networkUp = true;
    // The network is up again here, but a host that cannot be asked counts as offline.
    world().setHostMethodPresent("isConnected", false);
    bridge->showReviewPopUp();
    EXPECT_EQ(popup(), nullptr);
    // Refused offers must leave the flag down, because nothing would be open to clear it later.
    EXPECT_FALSE(isReviewRunning);

    world().setHostMethodPresent("isConnected", true);
    bridge->showReviewPopUp();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->localZOrder(), 5000);
    EXPECT_EQ(popup()->className(), "RatePopup");
    EXPECT_TRUE(isReviewRunning);
}

TEST_F(BridgeTest, ARateThatOpensTheStorePageClosesAndIsNeverOfferedAgain) {
    bridge->showReviewPopUp();
    calls();
    bridge->giveRate();
    EXPECT_EQ(calls(), Strings({kStore}));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(store().getInt(keys::isReviewCancle), 1);
    reopenStore();
    EXPECT_EQ(store().getInt(keys::isReviewCancle), 1) << "flushed";
    // The popup is gone at once, but the flag falls only after a short delay, which 0.35 s covers.
    EXPECT_TRUE(isReviewRunning);
    seconds(0.35);
    EXPECT_FALSE(isReviewRunning);
    bridge->showReviewPopUp();
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(BridgeTest, ContactFallsBackFromTheMailToTheStorePage) {
    // One row: which kinds of link open, the links tried in order, and whether the popup ends up
    // answered.
    struct Case {
        bool mailOk, webOk;
        Strings opened;
        bool answered;
    };
    // A link that fails to open is logged as well. In the second row the mail is refused and the
    // store page opens, so both are listed and the popup counts as answered; in the third neither
    // opens and it stays unanswered.
    const Case cases[] = {
        {true, true, {kMail}, true},
        {false, true, {kMail, kStore}, true},
        {false, false, {kMail, kStore}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mailOk) + std::to_string(c.webOk));
        // Earlier rows store an answer, which would stop the popup from being offered again.
        store().setInt(keys::isReviewCancle, 0);
        world().setUrlSchemeOk("mailto", c.mailOk);
        world().setUrlSchemeOk("https", c.webOk);
        bridge->showReviewPopUp();
        ASSERT_NE(popup(), nullptr);
        calls();
        bridge->contactUs();
        EXPECT_EQ(calls(), c.opened);
        EXPECT_EQ(popup() == nullptr, c.answered);
        EXPECT_EQ(store().getInt(keys::isReviewCancle), c.answered ? 1 : 0);
        // A popup left open still closes with its close button, unanswered.
        if (popup()) bridge->Remove_ReviewPopUP();
        EXPECT_EQ(popup(), nullptr);
        // Lets the delayed clearing finish, so that it cannot fall into the next row.
        seconds(0.35);
        EXPECT_FALSE(isReviewRunning);
    }
}

TEST_F(BridgeTest, UnusableLinkSettingsOpenNothing) {
    // Each row pairs a store base with a mail address, and both must be refused. In the first, the
    // base is http instead of https and the address has two at signs.
    const std::pair<const char*, const char*> bad[] = {
        {"http://play.google.com", "two@at@signs"},
        {"https://evil.example/?id=", "me@x.example?bcc=all@x.example"},
        {"", ""},
        {"javascript:alert(1)", "with space@x.example"},
    };
    for (auto [base, mail] : bad) {
        SCOPED_TRACE(base);
        // The settings change after the bridge was fetched, so they have to be read when a link is
        // built and not kept from before.
        PlatformSettings::get().storeBase = base;
        PlatformSettings::get().supportMail = mail;
        bridge->showReviewPopUp();
        calls();
        // Contact tries the mail and then the store page, so this one call covers both settings;
        // giveRate() covers the store link on its own.
        bridge->contactUs();
        bridge->giveRate();
        EXPECT_TRUE(calls().empty());
        EXPECT_NE(popup(), nullptr);
        EXPECT_EQ(store().getInt(keys::isReviewCancle), 0);
        bridge->Remove_ReviewPopUP();
    }
}

TEST_F(BridgeTest, ClosingWithoutAPopupStillClearsTheFlagLater) {
    isReviewRunning = true;
    bridge->Remove_ReviewPopUP();
    EXPECT_TRUE(isReviewRunning);
    seconds(0.35);
    EXPECT_FALSE(isReviewRunning);
}

TEST_F(BridgeTest, APopupGoneWithItsSceneFreesTheNextScreen) {
    bridge->showReviewPopUp();
    ASSERT_TRUE(isReviewRunning);
    // A popup that disappears with its scene was never closed, so no delay is running and the flag
    // falls within a frame.
    eng::Director::instance().replaceScene(eng::Scene::create());
    frames(1);
    EXPECT_FALSE(isReviewRunning);
    // Closing it and then leaving the scene at once still clears the flag after the delay.
    bridge->showReviewPopUp();
    bridge->Remove_ReviewPopUP();
    eng::Director::instance().replaceScene(eng::Scene::create());
    frames(1);
    // Here the popup was closed first, so the delay still applies. It must keep running after the
    // scene it started in has gone.
    EXPECT_TRUE(isReviewRunning);
    seconds(0.35);
    EXPECT_FALSE(isReviewRunning);
}

TEST_F(BridgeTest, HostCallsAndTheNetworkCheck) {
    bridge->showExitDialog();
    bridge->showLoadingBar();
    bridge->showNetworkErrorMessage();
    EXPECT_TRUE(bridge->isInternetConnected());
    EXPECT_EQ(calls(), Strings({"host.showExitPop", "host.showLoadingBar", "host.showNetworkErrorMessage",
                                "host.isConnected"}));
    // The check needs both a host that answers yes and a network that is up; each is taken away in
    // turn.
    world().setHostMethodResult("isConnected", false);
    EXPECT_FALSE(bridge->isInternetConnected());
    world().setHostMethodResult("isConnected", true);
    world().networkUp = false;
    EXPECT_FALSE(bridge->isInternetConnected());
    // Missing host methods are skipped; the network check counts as down.
    for (const char* m : {"showExitPop", "isConnected"}) world().setHostMethodPresent(m, false);
    // With the network up, only the missing method can explain the failed check below.
    world().networkUp = true;
    calls();
    bridge->showExitDialog();
    EXPECT_FALSE(bridge->isInternetConnected());
    EXPECT_TRUE(calls().empty());
}

TEST_F(BridgeTest, ExitDialogAsksAndQuitsOnlyOnYes) {
    int quits = 0;
    // Takes the place of the real quit, so that the test can count it.
    world().quitHandler = [&] { ++quits; };
    auto& d = eng::Director::instance();
    // Takes y from the top edge while touches count from the bottom of a scene 1136 high: y 483 is
    // sent as 653.
    auto tap = [&](float x, float y) {
        d.touchBegan(0, x, 1136 - y);
        d.touchEnded(0, x, 1136 - y);
        frames(1);
    };
    bridge->showExitDialog();
    frames(1);
    ASSERT_NE(overlay("HostExitDialog"), nullptr);
    tap(440, 483);  // No
    EXPECT_EQ(overlay("HostExitDialog"), nullptr);
    EXPECT_EQ(quits, 0);
    bridge->showExitDialog();
    frames(1);
    tap(320, 1000);  // beside the buttons: still asking
    EXPECT_NE(overlay("HostExitDialog"), nullptr);
    tap(200, 483);  // Yes
    EXPECT_EQ(quits, 1);
    // The handler refers to the local quits, so it has to be cleared before that variable goes
    // away.
    world().quitHandler = nullptr;
}

TEST_F(BridgeTest, ShareSavesThePictureSaysWhereAndReportsTheEnd) {
    std::string picture = dir.file("Saved_Image.png");
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the share starts. They need not be a real picture, as the file is only saved and not drawn.
    std::ofstream(picture) << "png bytes";
    // Raised by the test itself; the bridge's part is to lower it when the share ends.
    isShareRunning = true;
    bridge->showLoadingBar();
    frames(1);
    EXPECT_NE(overlay("HostLoadingBar"), nullptr);
    bridge->openShareSheet(picture.c_str());
    EXPECT_EQ(calls(), Strings({"host.showLoadingBar", "host.sharePhoto " + picture}));
    std::string saved = dir.file("Shared/Vantaro_1.png");
    EXPECT_TRUE(std::filesystem::exists(saved));
    frames(1);
    // Opening the share sheet also takes down the loading bar shown before it.
    EXPECT_EQ(overlay("HostLoadingBar"), nullptr);
    ASSERT_NE(overlay("HostShareSheet"), nullptr);
    EXPECT_TRUE(isShareRunning);
    // The sheet closes by itself within this time, and only then is the end reported.
    seconds(3.1);
    EXPECT_FALSE(isShareRunning);
    EXPECT_EQ(overlay("HostShareSheet"), nullptr);
    // A second share does not overwrite the first picture; a missing file still ends the share.
    isShareRunning = true;
    bridge->openShareSheet(picture.c_str());
    EXPECT_TRUE(std::filesystem::exists(dir.file("Shared/Vantaro_2.png")));
    seconds(3.1);
    isShareRunning = true;
    // With no file there is nothing to save and no third picture appears, but the flag must still
    // fall or a later share would find one running.
    bridge->openShareSheet(dir.file("nothing.png").c_str());
    seconds(3.1);
    EXPECT_FALSE(isShareRunning);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Shared/Vantaro_3.png")));
}

TEST_F(BridgeTest, HostVolumeCallbacksMuteAndRestoreOnlyWithMusicOn) {
    auto& audio = eng::Audio::instance();
    kits::hostCallbacks()->volumeOff();
    EXPECT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_EQ(audio.effectsVolume(), 0.0f);
    // With music off, volumeOn() leaves both levels at 0, the effects included.
    isMusicOn = false;
    kits::hostCallbacks()->volumeOn();
    EXPECT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_EQ(audio.effectsVolume(), 0.0f);
    isMusicOn = true;
    kits::hostCallbacks()->volumeOn();
    // Both levels return to 0.6 together, since the one music flag governs the effects too.
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.6f);
}

}  // namespace
