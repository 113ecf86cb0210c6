// Desktop stand-in of the game-services kit: sign-in as the outside world allows, leaderboards in
// the data folder, shown as an overlay.
#include <cstdio>

#include "World.h"
#include "app/Director.h"
#include "base/Clock.h"
#include "desktop/DesktopKits.h"
#include "desktop/Leaderboard.h"
#include "desktop/Overlay.h"
#include "scene/Label.h"

namespace kits::desktop {

namespace {
World& world() { return World::instance(); }

constexpr size_t kShownScores = 8;

// Builds the whole board afresh on every call. A board already on screen is removed first, so two
// never stack and a score submitted in the meantime shows up on reopening.
void showBoard(const std::string& board) {
    if (eng::Node* old = Overlay::find("LeaderboardView")) Overlay::remove(old);
    eng::Size vs = eng::Director::instance().visibleSize();
    eng::Node* root = makeRoot("LeaderboardView");
    root->addChild(makeRect({0, 0, vs.width, vs.height}, {10, 40, 30, 235}));
    root->addChild(makeText("Leaderboard", 48, {vs.width / 2, vs.height * 0.85f}));
    root->addChild(makeText(board, 30, {vs.width / 2, vs.height * 0.85f - 60}, {200, 230, 200}));
    auto list = Leaderboard::scores(board);
    if (list.empty()) root->addChild(makeText("No scores yet", 30, {vs.width / 2, vs.height * 0.55f}));
    float y = vs.height * 0.7f;
    // Rows start at 70% of the height and step down 56 points each, so with all eight shown the
    // last sits 392 points below the first. The scores arrive best first, which makes i + 1 the
    // rank.
    for (size_t i = 0; i < list.size() && i < kShownScores; ++i, y -= 56) {
        auto* row = makeText(std::to_string(i + 1) + ".   " + std::to_string(list[i].score), 32, {vs.width / 2, y});
        row->setName("LeaderboardScore");
        root->addChild(row);
    }
    root->addChild(makeText("Tap to close", 24, {vs.width / 2, vs.height * 0.1f}, {200, 230, 200}));
    eng::Node* raw = root;
    // A plain pointer is enough here, because Overlay::remove only compares it with the shown
    // entries and does nothing when it finds no match.
    takeTouches(root, [raw](eng::Vec2) { Overlay::remove(raw); });
    closeOnBack(root);
    Overlay::add(root, z::Dialog);
}

class DesktopGameServices : public GameServices {
public:
    void init() override {}
    void setListener(GameServicesListener* listener) override { listener_ = listener; }
    bool isSignedIn() override { return world().signedIn; }

    void signIn() override {
        world().recordCall("games.signin");
        // Being offline doesn't undo an earlier sign-in: with signedIn already true and the
        // network down, the listener still hears 1. Only a player who was never signed in gets 0.
        if (world().networkUp) world().signedIn = true;
        bool connected = world().signedIn;
        // The answer comes in a later frame, never inside signIn itself. The listener is looked up
        // when the callback runs, so one set or cleared in between is respected.
        Overlay::later(life_.guard([this, connected] {
            if (listener_) listener_->onConnectionStatusChanged(connected ? 1 : 0);
        }));
    }

    void submitScore(const std::string& board, int64_t score) override {
        world().recordCall("games.submit " + board + " " + std::to_string(score));
        // The service takes scores from signed-in players only.
        if (!world().signedIn || !world().networkUp) return;
        // The score is stored at once, whether or not a listener is set; only the report of the
        // bests waits for a later frame.
        SubmitResult r = Leaderboard::submit(board, score, eng::WallClock::nowMs());
        Overlay::later(life_.guard([this, board, score, r] {
            if (listener_) listener_->onScoreSubmitted(board, score, r.allTimeHigh, r.weeklyHigh, r.dailyHigh);
        }));
    }

    void showLeaderboard(const std::string& board) override {
        world().recordCall("games.show " + board);
        showBoard(board);
    }

private:
    GameServicesListener* listener_ = nullptr;
    // Ends with this object, which turns its queued callbacks into no-ops; without it they would
    // use a dangling this.
    Lifetime life_;
};
}  // namespace

std::unique_ptr<GameServices> makeGameServices() { return std::make_unique<DesktopGameServices>(); }

}  // namespace kits::desktop
