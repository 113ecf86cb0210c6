#include "driver/SceneTable.h"

// Screens: one #include and one line per screen class. Add yours here.

const std::vector<SceneEntry>& sceneTable() {
    // { class name as the game sets it, its scene factory, pushed in the game? }
    static const std::vector<SceneEntry> table = {
    };
    return table;
}

const SceneEntry* findScene(std::string_view className) {
    for (const SceneEntry& e : sceneTable())
        if (className == e.className) return &e;
    return nullptr;
}
