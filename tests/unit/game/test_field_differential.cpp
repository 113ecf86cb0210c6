// The play area through the director, and the same field stepped on its own with the same seed and
// the same touches, give the same planes every frame: place and heading as the sprites show them,
// state and path index as the rules keep them. Over fixture levels with one, two and three runways
// on three backgrounds, with lines drawn onto the runways as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "field/Field.h"
#include "gameplay/Play_area.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/StateTable.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"
#include "../engine/TempDir.h"

using eng::Vec2;

namespace {

struct Touch {
    int frame;  ///< before this frame's step
    enum Phase { Down, Move, Up } phase;
    Vec2 field;  ///< the field point the play area's handler passes on
};

struct PlaneSeen {
    Vec2 position;
    float rotation;
    field::PlaneState state;
    int pathIndex;
    bool operator==(const PlaneSeen&) const = default;
};

using Frame = std::vector<PlaneSeen>;

std::string describe(const PlaneSeen& p) {
    return "(" + std::to_string(p.position.x) + ", " + std::to_string(p.position.y) + ") r" +
           std::to_string(p.rotation) + " s" + std::to_string(int(p.state)) + " i" + std::to_string(p.pathIndex);
}

class FieldDifferential : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::FileLookup::instance().setRoot(std::string(TEST_BINARY_DIR) + "/tests/fixtures/levels/assets");
        eng::PreferenceStore::instance().open(dir_.file("preferences.json"));
        resetGameState();
        Shop_Hint_Int[1] = 1;
        Shop_Hint_Int[2] = 7;
        Shop_Hint_Int[3] = 13;
        auto& d = eng::Director::instance();
        d.reset();
        d.startLoop();
        d.textures().clear();
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::Director::instance().tick(0);
        eng::Director::instance().textures().clear();
    }

    /// The player: every second and a half, a line from the lowest-numbered free plane on the
    /// field to its runway's target and a little past it, one move a frame.
    void play(Play_area* area, int frame) {
        auto& d = eng::Director::instance();
        const field::Field& f = area->field();
        auto send = [&](Touch::Phase phase, Vec2 fieldPoint) {
            const Vec2 px = d.worldToPixel(area->gameLayer->convertToWorldSpace(fieldPoint));
            touches_.push_back({frame, phase, area->fieldPoint(d.pixelToWorld(px.x, px.y))});
            if (phase == Touch::Down) d.touchBegan(0, px.x, px.y);
            else if (phase == Touch::Move) d.touchMoved(0, px.x, px.y);
            else d.touchEnded(0, px.x, px.y);
        };
        if (!stroke_.empty()) {
            send(stroke_.size() == 1 ? Touch::Up : Touch::Move, stroke_.front());
            stroke_.erase(stroke_.begin());
            return;
        }
        if (frame % 90 != 0 || isPoppupOpen) return;
        for (int n = 1; n <= f.spawnedCount() && n <= f.setup().planeTotal; ++n) {
            const field::Plane& p = f.plane(n);
            const Vec2 at = p.body->position;
            if (p.state != field::PlaneState::Free || p.line.serial || p.entry == field::Entry::Outside) continue;
            if (at.x < 120 || at.x > 520 || at.y < 200 || at.y > 950) continue;
            const eng::Rect target = f.setup().runways[p.kind].target;
            const Vec2 to{target.midX(), target.midY()};
            const Vec2 d2 = to - at;
            send(Touch::Down, at);
            for (int k = 1; k <= 14; ++k) stroke_.push_back(at + d2 * (float(k) / 12.0f));
            return;
        }
    }

    static Frame seen(const field::Field& f, const Play_area* area) {
        Frame out;
        for (int n = 1; n <= f.spawnedCount(); ++n) {
            const field::Plane& p = f.plane(n);
            if (area) {
                const eng::Sprite* s = area->planeSprite(n);
                out.push_back({s->position(), s->rotation(), p.state, p.pathIndex});
            } else {
                out.push_back({p.body->position, p.body->rotation, p.state, p.pathIndex});
            }
        }
        return out;
    }

    TempDir dir_;
    std::vector<Touch> touches_;
    std::vector<Vec2> stroke_;
};

}  // namespace

TEST_P(FieldDifferential, TheFieldAloneMovesItsPlanesAsThePlayAreaShowsThem) {
    const int level = GetParam();
    constexpr int kFrames = 40 * 60;
    constexpr float dt = 1.0f / 60;
    auto& d = eng::Director::instance();

    // Through the director, as the game runs.
    eng::Random::seed(11);
    Which_Level = level;
    eng::Scene* scene = Play_area::createScene();
    // What the play area drew from the shared engine while it was built (the bursts' seeds) is
    // behind it; the field alone starts from here.
    const std::mt19937 atStart = eng::Random::engine();
    d.runWithScene(scene);
    d.tick(0);
    auto* area = dynamic_cast<Play_area*>(scene->children().at(0));
    ASSERT_NE(area, nullptr);
    const field::Setup setup = area->field().setup();
    std::vector<Frame> shown;
    int landed = 0;
    for (int frame = 0; frame < kFrames && !area->resultPopup.open; ++frame) {
        play(area, frame);
        d.tick(dt);
        shown.push_back(seen(area->field(), area));
        landed = area->landedCount();
    }
    const bool crashed = area->field().over();

    // The field on its own.
    eng::Random::engine() = atStart;
    field::Field alone(setup);
    size_t next = 0;
    for (size_t frame = 0; frame < shown.size(); ++frame) {
        for (; next < touches_.size() && touches_[next].frame == int(frame); ++next) {
            const Touch& t = touches_[next];
            if (t.phase == Touch::Down) alone.began(t.field);
            else if (t.phase == Touch::Move) alone.moved(t.field);
            else alone.ended();
        }
        alone.step(dt);
        const Frame mine = seen(alone, nullptr);
        ASSERT_EQ(mine.size(), shown[frame].size()) << "planes at frame " << frame;
        for (size_t i = 0; i < mine.size(); ++i)
            ASSERT_EQ(mine[i], shown[frame][i]) << "plane " << i + 1 << " at frame " << frame << ": alone "
                                                << describe(mine[i]) << ", shown " << describe(shown[frame][i]);
    }
    EXPECT_EQ(alone.landedCount(), landed);
    EXPECT_EQ(alone.over(), crashed);
    // The lines landed planes: the run is more than planes flying about on their own.
    EXPECT_GT(landed, 0) << "level " << level;
}

// 8: one runway on background 1; 7: two on background 4; 6: three on background 7; 2: twelve
// planes on three runways.
INSTANTIATE_TEST_SUITE_P(Levels, FieldDifferential, ::testing::Values(8, 7, 6, 2));
