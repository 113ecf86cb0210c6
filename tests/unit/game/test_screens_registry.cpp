// The screen registry: lower folders open screens and popups by name.
#include <algorithm>

#include "GameFixture.h"
#include "base/Log.h"
#include "scene/Scene.h"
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

}  // namespace
