// The screen registry: lower folders open screens and popups by name.
#include <algorithm>

#include "GameFixture.h"
#include "action/Action.h"
#include "base/Log.h"
#include "scene/Scene.h"
#include "shell/MakeScene.h"
#include "shell/SceneRegistry.h"

namespace {

class SceneRegistryTest : public GameFixture {};

bool logged(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

TEST_F(SceneRegistryTest, AnUnknownNameIsAWarningAndNoScreen) {
    eng::Log::setEcho(false);
    eng::Log::takeLines();
    EXPECT_EQ(createSceneNamed("Main_Screen"), nullptr);
    EXPECT_EQ(createPopupNamed("RatingPopup"), nullptr);
    auto lines = eng::Log::takeLines();
    EXPECT_TRUE(logged(lines, "no screen is registered as Main_Screen"));
    EXPECT_TRUE(logged(lines, "no popup is registered as RatingPopup"));
}

TEST_F(SceneRegistryTest, TheGameRegistersEveryScreenOnceAndASecondEntryReplacesTheFirst) {
    const size_t screens = sceneTable().size();
    EXPECT_EQ(screens, 9u);
    ASSERT_NE(findScene("Shop_Screen"), nullptr);
    EXPECT_TRUE(findScene("Shop_Screen")->pushed);
    EXPECT_FALSE(findScene("Play_area")->pushed);

    static eng::Scene* made = nullptr;
    registerScene({"Play_area", [] { return made = eng::Scene::create(); }, false});
    EXPECT_EQ(sceneTable().size(), screens);
    eng::Scene* s = createSceneNamed("Play_area");
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s, made);
    registerGameScenes();  // the real factories back for the tests after this one
    EXPECT_EQ(sceneTable().size(), screens);
}

// A screen whose init gets part of the way: its endless animation already holds it when a file
// turns out to be missing.
class HalfBuilt : public eng::Layer {
public:
    explicit HalfBuilt(bool fails) : fails_(fails) {}
    bool init() override {
        if (!eng::Layer::init()) return false;
        addChild(eng::Node::create());
        runAction(eng::repeatForever(eng::rotateBy(1, 90)));
        schedule("tick", [](float) {}, 0.5f);
        return !fails_;
    }

private:
    bool fails_;
};

TEST_F(SceneRegistryTest, AScreenThatFailsToBuildIsFreedWithTheFrame) {
    eng::Log::setEcho(false);
    eng::Object::drainPool();
    const int64_t before = eng::Object::liveCount();
    eng::Log::takeLines();
    eng::Scene* empty = makeScene("HalfBuilt", [] { return new HalfBuilt(true); });
    EXPECT_TRUE(empty->children().empty());
    EXPECT_TRUE(logged(eng::Log::takeLines(), "HalfBuilt: the screen failed to build"));
    eng::Director::instance().tick(1.0f / 60);
    eng::Director::instance().tick(1.0f / 60);
    EXPECT_EQ(eng::Object::liveCount(), before);

    // A screen that builds is in its scene, and goes with it.
    eng::Ref<eng::Scene> kept(makeScene("HalfBuilt", [] { return new HalfBuilt(false); }));
    ASSERT_EQ(kept->children().size(), 1u);
    EXPECT_NE(dynamic_cast<HalfBuilt*>(kept->children().front()), nullptr);
    kept->cleanup();
    kept = eng::Ref<eng::Scene>();
    eng::Director::instance().tick(1.0f / 60);
    eng::Director::instance().tick(1.0f / 60);
    EXPECT_EQ(eng::Object::liveCount(), before);
}

}  // namespace
