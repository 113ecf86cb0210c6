#include "shell/SaveNotice.h"

#include <algorithm>

#include "app/Director.h"
#include "base/Log.h"
#include "base/Object.h"
#include "render/TextEffects.h"
#include "scene/Label.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "scene/Sprite.h"
#include "storage/PreferenceStore.h"

namespace saveNotice {

namespace {

constexpr const char* kWatchKey = "saveNotice.watch";
// Above every screen and popup of the game and the host's own notices; below a full-screen
// advert, which covers everything as a network's view does.
constexpr int kZ = 19500;
constexpr float kFadeIn = 0.25f, kFadeOut = 0.5f;
// The middle of the notice, as a share of the visible height: above a banner, between the screens
// big buttons and their bottom row, clear of the headings along the top.
constexpr float kHeightShare = 0.15f;

struct Watch {
    bool told = false;
    eng::Ref<eng::Node> notice;
    float shown = 0;  // seconds on the screen so far
};
Watch& state() {
    static Watch w;
    return w;
}

eng::Node* makeNotice() {
    eng::Node* root = eng::Node::create();
    root->setName(kName);
    const eng::Size vs = eng::Director::instance().visibleSize();
    auto* board = eng::Sprite::create("Save_Notice_Board.png");
    board->setPosition({vs.width / 2, vs.height * kHeightShare});
    root->addChild(board);
    auto* text = eng::Label::createWithTTF(kText, "Fredoka One.ttf", 24);
    eng::TextEffects fx;
    fx.outline = 2;
    fx.outlineColor = {52, 34, 24, 220};
    text->setEffects(fx);
    // Right of the board's warning badge.
    const eng::Size b = board->contentSize();
    text->setPosition({b.width * 0.5f + 28, b.height * 0.5f + 2});
    board->addChild(text);
    return root;
}

// Keeps the notice in the running scene as screens change, at the window's own scale however the
// scene is squeezed for a banner, and fades it in and out.
void follow(float dt) {
    Watch& w = state();
    eng::Node* n = w.notice.get();
    w.shown += dt;
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (w.shown >= kSeconds || !scene) {
        if (w.shown >= kSeconds) {
            n->removeFromParent(true);
            w.notice = {};
            eng::Director::instance().scheduler().unschedule(nullptr, kWatchKey);
        }
        return;
    }
    if (n->parent() != scene) {
        n->removeFromParent(false);
        scene->addChild(n, kZ);
    }
    const float sx = std::max(scene->scaleX(), 1e-4f), sy = std::max(scene->scaleY(), 1e-4f);
    n->setScale(1 / sx, 1 / sy);
    n->setPosition({0, 0});
    n->setPosition(scene->convertToNodeSpace({0, 0}));
    const float in = std::min(1.0f, w.shown / kFadeIn), out = std::min(1.0f, (kSeconds - w.shown) / kFadeOut);
    n->setOpacity(uint8_t(255 * std::clamp(std::min(in, out), 0.0f, 1.0f)));
}

void check(float dt) {
    Watch& w = state();
    if (w.notice) return follow(dt);
    if (w.told || !eng::PreferenceStore::instance().cannotSave()) return;
    if (!eng::Director::instance().runningScene()) return;  // the first screen is not up yet
    w.told = true;
    w.notice = makeNotice();
    w.shown = 0;
    ENG_LOG("preferences: told the player that progress cannot be saved on this device");
    follow(0);
}

}  // namespace

void watch() {
    Watch& w = state();
    if (w.notice) w.notice->removeFromParent(true);
    w = Watch{};
    eng::Director::instance().scheduler().schedule(nullptr, kWatchKey, check, 0, eng::kRepeatForever, 0, false);
}

}  // namespace saveNotice
