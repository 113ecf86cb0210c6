// The per-frame pass over a full field must not allocate: it runs 60 times a second on phones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacements pair malloc with free themselves; GCC cannot see that through the inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's buffer): left to the runtime they would be freed
// here, a mismatch the address sanitizer stops at.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

/// The field's pass over its planes and the sprites following it, without the motions and timers
/// of a whole frame.
void pass(Play_area* area) {
    area->field().update();
    area->refresh();
}

TEST(PlayAreaAllocations, TheFramePassOverThirtyPlanesAllocatesNothing) {
    eng::Log::setEcho(false);
    eng::FileLookup::instance().setRoot(std::string(TEST_SOURCE_DIR) + "/fixtures/levels");
    eng::Random::seed(3);
    Shop_Hint_Int[1] = 1;
    Shop_Hint_Int[2] = 7;
    Shop_Hint_Int[3] = 13;
    auto& d = eng::Director::instance();
    d.reset();
    d.startLoop();
    d.textures().clear();
    Which_Level = 9;  // thirty planes, three runways
    eng::Scene* scene = Play_area::createScene();
    d.runWithScene(scene);
    d.tick(0);
    auto* area = dynamic_cast<Play_area*>(scene->children().at(0));
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->planeTotal(), 30);

    // Thirty planes in the field, in pairs 70 apart: close enough to warn, too far to crash.
    for (int n = 1; n <= 30; ++n) area->field().Plane_Create();
    for (int n = 1; n <= 30; ++n) {
        field::Plane& plane = area->field().plane(n);
        plane.body->stopAll();
        const int pair = (n - 1) / 2;
        const eng::Vec2 at{160.f + float(pair % 3) * 170.f + float((n - 1) % 2) * 70.f, 200.f + float(pair / 3) * 80.f};
        plane.body->position = at;
        plane.path = {at, at + eng::Vec2{0, 1}};
    }
    area->refresh();
    for (int i = 0; i < 3; ++i) pass(area);
    ASSERT_TRUE(area->warningSprite(1)->isVisible() || area->warningSprite(1)->numberOfRunningActions() == 1);

    allocations = 0;
    counting = true;
    for (int i = 0; i < 100; ++i) pass(area);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_FALSE(area->resultPopup.open);

    d.reset();
    d.tick(0);
    d.textures().clear();
}
