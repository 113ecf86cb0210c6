/*
 * Builds a full-screen mock advert as an overlay and counts it down on frame time. One advert can
 * be up at a time: gShown holds its root, and showing() drops that pointer once the overlays no
 * longer contain it. show() builds the nodes, takes touches and keys, then registers a frame
 * callback that updates the countdown and finally removes the advert and calls onEnd. prepare()
 * may run beforehand to load the glyphs; show() does not depend on it.
 */
#include "desktop/TestAdvert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "World.h"
#include "app/Director.h"
#include "scene/Events.h"
#include "desktop/Overlay.h"
#include "scene/Label.h"

namespace kits::desktop {

namespace {
const char* kFrameKey = "kits.advert.frame";
eng::Node* gShown = nullptr;
bool gPrepared = false;

constexpr float kTitleSize = 64, kNetworkSize = 34, kRewardSize = 28, kCountdownSize = 30;
const char* const kTitle = "TEST ADVERT";
const char* const kReward = "Watch to the end for your reward";
const char* const kSeparator = "  \xc2\xb7  ";
std::string countdownText(int seconds) { return "Closes in " + std::to_string(seconds) + " s"; }
}  // namespace

void TestAdvert::prepare() {
    if (gPrepared) return;
    gPrepared = true;
    Overlay::later([] {
        const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        eng::Label::loadGlyphs(kTitle, kOverlayFont, kTitleSize);
        eng::Label::loadGlyphs(letters + kSeparator, kOverlayFont, kNetworkSize);
        eng::Label::loadGlyphs(kReward, kOverlayFont, kRewardSize);
        // The text for 0 supplies the words and the digit 0, and the appended digits cover every
        // other number.
        eng::Label::loadGlyphs(countdownText(0) + "123456789", kOverlayFont, kCountdownSize);
    }, 1.0f);
}

bool isRewardedPlacement(const std::string& placement) {
    std::string lower = placement;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which non-ASCII bytes can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("reward") != std::string::npos;
}

bool TestAdvert::showing() {
    if (gShown && !Overlay::contains(gShown)) gShown = nullptr;  // cleared with the overlays
    return gShown != nullptr;
}

bool TestAdvert::show(const std::string& network, const std::string& placement, bool rewarded,
                      std::function<void()> onEnd) {
    if (showing()) return false;
    eng::Size vs = eng::Director::instance().visibleSize();
    eng::Node* root = makeRoot("TestAdvert");
    root->addChild(makeRect({0, 0, vs.width, vs.height}, {20, 28, 60, 255}));
    root->addChild(makeRect({vs.width * 0.08f, vs.height * 0.3f, vs.width * 0.84f, vs.height * 0.4f}, {250, 200, 60, 255}));
    root->addChild(makeText(kTitle, kTitleSize, {vs.width / 2, vs.height * 0.6f}, {20, 28, 60}));
    root->addChild(makeText(network + kSeparator + placement, kNetworkSize, {vs.width / 2, vs.height * 0.5f}, {20, 28, 60}));
    if (rewarded)
        root->addChild(makeText(kReward, kRewardSize, {vs.width / 2, vs.height * 0.4f}, {20, 28, 60}));
    // A negative setting counts as 0, which ends the advert on its first frame callback.
    float seconds = std::max(0.0f, World::instance().advertSeconds);
    eng::Label* countdown = makeText("", kCountdownSize, {vs.width / 2, vs.height * 0.12f});
    countdown->setName("TestAdvertCountdown");
    root->addChild(countdown);
    takeTouches(root, nullptr);
    // The advert is its network's own full-screen view: Back goes to it, never to the game under
    // it, and a video ends only when its time is up.
    auto keys = std::make_unique<eng::KeyListener>();
    keys->swallow = true;
    eng::Director::instance().events().add(std::move(keys), root);
    Overlay::add(root, z::Advert);
    gShown = root;

    // Shared, so the copy inside refresh sees the time the frame callback adds.
    auto elapsed = std::make_shared<float>(0.0f);
    auto refresh = [countdown, seconds, elapsed] {
        // Rounds up: 4.2 s left reads as 5.
        int left = int(std::ceil(std::max(0.0f, seconds - *elapsed)));
        countdown->setString(countdownText(left));
    };
    refresh();
    Overlay::onFrame(kFrameKey, [=](float dt) {
        // Checked before refresh touches its raw label pointer. An advert removed this way never
        // calls onEnd.
        if (!showing()) {  // taken down from outside
            Overlay::stopFrame(kFrameKey);
            return;
        }
        *elapsed += dt;
        // The tolerance absorbs float rounding in the summed steps: with 5 s set, 4.99995 already
        // ends it.
        if (*elapsed + 1e-4f < seconds) {
            refresh();
            return;
        }
        Overlay::stopFrame(kFrameKey);
        Overlay::remove(gShown);
        gShown = nullptr;
        // Called last, with gShown cleared and the frame key released, so onEnd can itself show
        // another advert.
        if (onEnd) onEnd();
    });
    return true;
}

}  // namespace kits::desktop
