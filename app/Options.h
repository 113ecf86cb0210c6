#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The command line of `vantaro` (the window) and `vantaro --headless` (the driver).
struct Options {
    bool help = false;             ///< print the options and end
    bool version = false;          ///< print the version and end
    bool headless = false;
    bool verbose = false;          ///< every log line on the terminal, not only warnings
    bool testAds = false;          ///< the window shows the stand-in networks' every advert
    bool showFps = false;          ///< the window's frame figures from the start (F3 toggles them)
    std::string dataDir;           ///< empty: the user's data folder
    int screenWidth = 1080, screenHeight = 1920;
    bool screenGiven = false;
    std::optional<uint32_t> seed;
    std::optional<int64_t> epochMs;
    std::string assets;            ///< empty: beside the binary
    std::string adConfigUrl;
    std::optional<std::string> script;  ///< "-" is standard input
};

/// Parses argv; on failure returns nullopt and sets *error. Repeated options: the last one wins,
/// so a script's own arguments can override defaults given before them.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);

/// Every option, one line each (`--help`).
std::string usageText();

/// $XDG_DATA_HOME/vantaro, or ~/.local/share/vantaro.
std::string defaultDataDir();
/// The asset root beside the executable: <exe dir>/assets or <exe dir>/../assets.
std::string defaultAssetRoot(const std::string& argv0);
