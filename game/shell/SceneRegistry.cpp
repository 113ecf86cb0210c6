/*
 * Keeps one table of screens and one of popups, and builds either kind by name. Registering fills
 * the tables, lookups walk them from the front comparing names, and the create functions call the
 * function stored in the entry found. An entry has to be registered before its name is asked for,
 * otherwise the caller gets nullptr and a warning is logged.
 */
#include "shell/SceneRegistry.h"

#include <string>

#include "base/Log.h"

namespace {

// Built on the first call, so registration works even during static initialisation of another
// source file.
std::vector<SceneEntry>& scenes() {
    static std::vector<SceneEntry> table;
    return table;
}

std::vector<PopupEntry>& popups() {
    static std::vector<PopupEntry> table;
    return table;
}

}  // namespace

void registerScene(const SceneEntry& entry) {
    // The string_view makes this compare the text; comparing two const char* would compare
    // addresses.
    for (SceneEntry& e : scenes())
        if (std::string_view(e.className) == entry.className) return void(e = entry);
    scenes().push_back(entry);
}

void registerPopup(const PopupEntry& entry) {
    for (PopupEntry& e : popups())
        if (std::string_view(e.name) == entry.name) return void(e = entry);
    popups().push_back(entry);
}

const std::vector<SceneEntry>& sceneTable() { return scenes(); }

// The result points into the vector, so a later registerScene that adds an entry can leave it
// dangling.
const SceneEntry* findScene(std::string_view className) {
    for (const SceneEntry& e : scenes())
        if (className == e.className) return &e;
    return nullptr;
}

eng::Scene* createSceneNamed(std::string_view className) {
    const SceneEntry* e = findScene(className);
    if (!e) {
        ENG_WARN("no screen is registered as %s", std::string(className).c_str());
        return nullptr;
    }
    eng::Scene* scene = e->create();
    if (!scene) ENG_WARN("the screen %s could not be built", e->className);
    return scene;
}

eng::Layer* createPopupNamed(std::string_view name) {
    for (const PopupEntry& e : popups())
        if (name == e.name) return e.create();
    ENG_WARN("no popup is registered as %s", std::string(name).c_str());
    return nullptr;
}
