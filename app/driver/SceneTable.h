#pragma once
#include <string_view>
#include <vector>

namespace eng { class Scene; }

/// A game screen the driver's `goto` (and `play`) can open.
struct SceneEntry {
    const char* className;
    eng::Scene* (*create)();
    bool pushed;  ///< the game pushes this screen over the one below instead of replacing it
};

const std::vector<SceneEntry>& sceneTable();
const SceneEntry* findScene(std::string_view className);
