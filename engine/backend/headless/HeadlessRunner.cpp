#include "headless/HeadlessRunner.h"

#include "app/Director.h"
#include "net/HttpClient.h"
#include "storage/PreferenceStore.h"

namespace eng {

namespace {
// A peer that never answers still ends: the request's own timeout fires well before this.
constexpr long kNetworkWaitMs = 60000;
constexpr int kDiskWaitMs = 60000;
}  // namespace

void HeadlessRunner::frame() {
    HttpClient& http = HttpClient::instance();
    if (http.pending() > 0) http.drain(kNetworkWaitMs);
    // What the last frame stored is on disk before the next one starts: a run that is killed
    // between two frames has kept everything the earlier frames committed.
    PreferenceStore::instance().waitDurable(kDiskWaitMs);
    clock_.advanceFrame();
    // A stopped loop (app in the background) skips the tick, but wall-clock time goes on.
    Director::instance().tick(kFrameSeconds);
}

void HeadlessRunner::frames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) frame();
}

void HeadlessRunner::touchDown(Vec2 world, int finger) {
    Vec2 px = Director::instance().worldToPixel(world);
    Director::instance().touchBegan(finger, px.x, px.y);
}

void HeadlessRunner::touchMove(Vec2 world, int finger) {
    Vec2 px = Director::instance().worldToPixel(world);
    Director::instance().touchMoved(finger, px.x, px.y);
}

void HeadlessRunner::touchUp(Vec2 world, int finger) {
    Vec2 px = Director::instance().worldToPixel(world);
    Director::instance().touchEnded(finger, px.x, px.y);
}

void HeadlessRunner::key(KeyCode k, bool pressed) { Director::instance().keyEvent(k, pressed); }

void HeadlessRunner::desktopKey(DesktopKey k) {
    const DesktopKeyAction action = desktopKeyAction(k);
    if (action.toggleFullscreen) {
        fullscreen_ = !fullscreen_;
        logFullscreen(fullscreen_);
        return;
    }
    key(action.key, true);
    key(action.key, false);
}

bool HeadlessRunner::screenshot(const std::string& path) { return Director::instance().renderToPng(path); }

}  // namespace eng
