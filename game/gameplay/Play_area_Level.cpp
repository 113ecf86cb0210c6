// Reading the current level's entry from the level file.
#include "base/Log.h"
#include "gameplay/Play_area.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"

play::LevelStatus Play_area::loadLevel(play::LevelData& out) {
    auto path = eng::FileLookup::instance().resolve("LevelInfo.plist");
    if (!path) {
        ENG_LOG("level %d: no level file \"LevelInfo.plist\" under the asset root; playing a stand-in field",
                Which_Level);
        out = play::fallbackLevel();
        return play::LevelStatus::MissingFile;
    }
    std::string error;
    levelFile = eng::loadPlistFile(*path, &error);
    if (!levelFile.isDict()) {
        ENG_LOG("level %d: level file %s unreadable (%s); playing a stand-in field", Which_Level, path->c_str(),
                error.empty() ? "its root is not a dictionary" : error.c_str());
        levelFile = eng::PlistValue();
        out = play::fallbackLevel();
        return play::LevelStatus::MissingFile;
    }
    return play::readLevel(levelFile, Which_Level, out);
}
