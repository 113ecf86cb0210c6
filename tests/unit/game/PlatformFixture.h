#pragma once
// The platform services on a fresh store and a fresh outside world: new desktop stand-ins, no
// overlays, the ad mediation's members as a new process has them, one running scene.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "World.h"
#include "base/Log.h"
#include "desktop/DesktopKits.h"
#include "desktop/Overlay.h"
#include "platform/AdConfig.h"
#include "platform/AdNetwork.h"
#include "scene/Scene.h"
#include "storage/FileLookup.h"

class PlatformFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Log::setEcho(false);
        kits::World::instance().reset();
        kits::desktop::Overlay::clear();
        kits::AdMob::install(kits::desktop::makeAdMob());
        kits::UnityAds::install(kits::desktop::makeUnityAds());
        kits::Push::install(kits::desktop::makePush());
        kits::GameServices::install(kits::desktop::makeGameServices());
        kits::HostActivity::install(kits::desktop::makeHostActivity());
        eng::FileLookup::instance().setDataDir(dir.path());
        AdConfig::setServerUrl("");
        screenSize = {640, 1136};
        CurscreenSize = {640, 1136};
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        frames(1);
        eng::Log::takeLines();
    }
    void TearDown() override {
        kits::desktop::Overlay::clear();
        GameFixture::TearDown();
    }

    /// The mediation singleton, put back to its state right after construction on this store.
    AdNetwork* freshAdNetwork() {
        AdNetwork* a = AdNetwork::getInstance();
        AdConfig::load();
        frames(2);  // the construction's own request, if any, is answered
        a->reviewPopupCounter = 7;
        a->lastFullAdTime = now / 1000 - AD_SHOW_COUNTER;
        a->fullAdRequestTime = 0;
        a->bannerSequenceIndex = a->fullAdSequenceIndex = a->rewardSequenceIndex = 0;
        a->admobBannerPending = false;
        a->rewardAdResult = 0;
        IS_Admob_Reward_Check = false;
        kits::World::instance().takeCalls();
        eng::Log::takeLines();
        return a;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frameCount;
            now = kEpoch + frameCount * 1000 / 60;
            eng::Director::instance().tick(1.0f / 60);
        }
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }

    std::vector<std::string> calls() { return kits::World::instance().takeCalls(); }
    static bool has(const std::vector<std::string>& list, const std::string& item) {
        for (const auto& s : list) if (s == item) return true;
        return false;
    }

    /// The overlay of that name in the running scene (adverts, banners, dialogs), or null.
    static eng::Node* overlay(const std::string& name) {
        eng::Scene* s = eng::Director::instance().runningScene();
        return s ? s->getChildByName(name) : nullptr;
    }

    eng::Scene* scene = nullptr;
    int64_t frameCount = 0;
};
