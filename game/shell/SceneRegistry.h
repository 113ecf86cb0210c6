#pragma once
// Screens and popups made by name. The launch fills the table (launch/SceneTable.cpp); the
// folders below it ask for a screen by its class name, so none of them includes one above it.
// The driver's `goto` and `play` read the same table.
#include <string_view>
#include <vector>

namespace eng { class Layer; class Scene; }

/// A game screen, by the class name the game gives it.
struct SceneEntry {
    const char* className;
    eng::Scene* (*create)();
    bool pushed;  ///< the game pushes this screen over the one below instead of replacing it
};

/// A popup layer the game adds over the running screen.
struct PopupEntry {
    const char* name;
    eng::Layer* (*create)();  ///< initialised, or nullptr when it could not be
};

/// A second entry of the same name takes the place of the first.
void registerScene(const SceneEntry& entry);
void registerPopup(const PopupEntry& entry);

const std::vector<SceneEntry>& sceneTable();
const SceneEntry* findScene(std::string_view className);

/// The named screen, or nullptr (and a log line) for a name never registered or a screen that
/// failed to build.
eng::Scene* createSceneNamed(std::string_view className);
eng::Layer* createPopupNamed(std::string_view name);
