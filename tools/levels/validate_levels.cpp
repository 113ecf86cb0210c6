// Checks a LevelInfo.plist, read through the game's own plist reader, against the rules
// that make its levels play: format and limits, field layouts, and the difficulty ramp.
//
//   validate_levels [--levels N] [--no-route] [--terrain DIR] FILE
//
// Prints "level N: <rule broken>" for each problem and exits 1; exits 0 when all is well.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LevelRules.h"
#include "Terrain.h"
#include "storage/PropertyList.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: validate_levels [--levels N] [--no-route] [--terrain DIR] FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    levels::CheckOptions options;
    std::string path, terrainDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--levels" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 9999) return usage();
            options.levelCount = static_cast<int>(n);
        } else if (arg == "--no-route") {
            options.route = false;
        } else if (arg == "--terrain" && i + 1 < argc) {
            terrainDir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && path.empty()) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty()) return usage();

    std::string error;
    eng::PlistValue root = eng::loadPlistFile(path, &error);
    if (!error.empty() || root.isNone()) {
        std::fprintf(stderr, "file: %s\n", error.empty() ? "not a property list" : error.c_str());
        return 1;
    }
    levels::Terrain terrain;
    if (!terrainDir.empty()) {
        if (!terrain.load(terrainDir, error)) {
            std::fprintf(stderr, "terrain: %s\n", error.c_str());
            return 1;
        }
        options.terrain = &terrain;
    }
    auto problems = levels::checkLevelFile(root, options);
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", levels::describe(p).c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "%s: %zu problem(s)\n", path.c_str(), problems.size());
        return 1;
    }
    std::printf("%s: %d levels, every rule kept\n", path.c_str(), options.levelCount);
    return 0;
}
