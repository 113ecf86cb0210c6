// Reading the current level's entry from the level file.
#include <fstream>

#include "base/Log.h"
#include "gameplay/Play_area.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"

namespace {

bool readBytes(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(out.data(), size));
}

// Every attempt at a level reads the level file, and parsing its half a megabyte took most of
// the play area's construction. The parsed file is kept for as long as the bytes on disk are
// the same; a changed or unreadable file is read again, with the reader's own error text.
std::shared_ptr<const eng::PlistValue> readLevelFile(const std::string& path, std::string& error) {
    static std::string cachedPath, cachedBytes;
    static std::shared_ptr<const eng::PlistValue> cached;
    std::string bytes;
    const bool readable = readBytes(path, bytes);
    if (readable && cached && path == cachedPath && bytes == cachedBytes) return cached;
    auto file = std::make_shared<const eng::PlistValue>(eng::loadPlistFile(path, &error));
    cached.reset();
    if (readable && file->isDict()) {
        cachedPath = path;
        cachedBytes = std::move(bytes);
        cached = file;
    }
    return file;
}

}  // namespace

play::LevelStatus Play_area::loadLevel(play::LevelData& out) {
    auto path = eng::FileLookup::instance().resolve("LevelInfo.plist");
    if (!path) {
        ENG_LOG("level %d: no level file \"LevelInfo.plist\" under the asset root; playing a stand-in field",
                Which_Level);
        out = play::fallbackLevel();
        return play::LevelStatus::MissingFile;
    }
    std::string error;
    const std::shared_ptr<const eng::PlistValue> levelFile = readLevelFile(*path, error);
    if (!levelFile->isDict()) {
        ENG_LOG("level %d: level file %s unreadable (%s); playing a stand-in field", Which_Level, path->c_str(),
                error.empty() ? "its root is not a dictionary" : error.c_str());
        out = play::fallbackLevel();
        return play::LevelStatus::MissingFile;
    }
    return play::readLevel(*levelFile, Which_Level, out);
}
