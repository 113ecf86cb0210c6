/*
 * Turns the command line into an Options value and supplies the help text and the default folders.
 * parseOptions walks the arguments once from left to right and stops at the first one it can't
 * accept, so the caller gets either a finished Options or a reason. Numbers go through
 * parseNumber, which takes a text only as a whole. The folder functions look at the environment or
 * the file system on each call and keep nothing.
 */
#include "Options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "headless/VirtualClock.h"

namespace fs = std::filesystem;

namespace {

// The test p == end refuses trailing text: "12x" fails although 12 was already written to out.
// from_chars also refuses leading spaces, a plus sign and values too large for T.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// Splitting at the first 'x' makes "1080x19x20" fail, since "19x20" is not a whole number. On
// failure w and h may already be changed; parseOptions then drops the whole Options.
bool parseScreen(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& why) -> std::optional<Options> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument by advancing the loop's own i, so it is not read again as an
        // option. Whatever follows is taken: "--script --verbose" names a script called --verbose.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--test-ads") o.testAds = true;
        else if (a == "--show-fps") o.showFps = true;
        else if (a == "--data-dir") { if (!value(v) || v.empty()) return fail("--data-dir needs a folder"); o.dataDir = v; }
        else if (a == "--screen") {
            if (!value(v) || !parseScreen(v, o.screenWidth, o.screenHeight)) return fail("--screen needs WxH, e.g. 1080x1920");
            o.screenGiven = true;
        } else if (a == "--seed") {
            uint32_t s = 0;
            if (!value(v) || !parseNumber(v, s)) return fail("--seed needs a number from 0 to 4294967295");
            // An optional keeps a given seed of 0 apart from no seed at all.
            o.seed = s;
        } else if (a == "--epoch-ms") {
            int64_t ms = 0;
            if (!value(v) || !parseNumber(v, ms) || ms < 0 || ms > eng::VirtualClock::kMaxWallMs)
                return fail("--epoch-ms needs milliseconds since the epoch, 0 to " + std::to_string(eng::VirtualClock::kMaxWallMs) + " (the year 9999)");
            o.epochMs = ms;
        } else if (a == "--assets") { if (!value(v) || v.empty()) return fail("--assets needs a folder"); o.assets = v; }
        else if (a == "--ad-config-url") { if (!value(v)) return fail("--ad-config-url needs a URL"); o.adConfigUrl = v; }
        else if (a == "--script") { if (!value(v) || v.empty()) return fail("--script needs a file or -"); o.script = v; }
        else return fail("unknown argument '" + a + "'");
    }
    return o;
}

std::string usageText() {
    return "usage: vantaro [OPTION...]\n"
           "The game in a window; with --headless, the game driven by a script (docs/driver.md).\n"
           "\n"
           "  --help              print these options and exit\n"
           "  --version           print the version and the build's commit and exit\n"
           "  --headless          no window: run the script driver on a virtual clock\n"
           "  --script FILE|-     headless: the script to run (- reads standard input)\n"
           "  --data-dir DIR      saved progress and pictures (default ~/.local/share/vantaro)\n"
           "  --assets DIR        the game's art, sounds and levels (default: found beside the program)\n"
           "  --screen WxH        the window's size, or headless the device's pixels (1080x1920)\n"
           "  --seed N            seed of the random draws (default: from the clock)\n"
           "  --epoch-ms MS       headless: the wall clock at start, ms since 1970 (default: now)\n"
           "  --ad-config-url URL the ad-configuration server (default: none)\n"
           "  --test-ads          the window shows every stand-in advert, full-screen ones too\n"
           "  --show-fps          the window's frame figures from the start (F3 toggles them)\n"
           "  --verbose           every log line on the terminal (default: warnings only)\n"
           "\n"
           "In the window: Esc pauses a level, Backspace goes back, F11 or Alt+Enter toggles full screen.\n";
}

std::string defaultDataDir() {
    // A variable set to empty counts as unset, or the folder would become a relative path.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "vantaro").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "vantaro").string();
    return (fs::current_path() / "vantaro-data").string();
}

std::string defaultAssetRoot(const std::string& argv0) {
    std::error_code ec;
    // The link names the running binary whatever argv0 says; argv0 is used only when the link
    // can't be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    fs::path dir = exe.parent_path();
    // For /opt/v/bin/vantaro this tries /opt/v/bin/assets, /opt/v/assets, then
    // /opt/v/share/vantaro/assets; the first that is a folder wins.
    for (const fs::path& candidate : {dir / "assets", dir.parent_path() / "assets", dir / ".." / "share" / "vantaro" / "assets"}) {
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    // With no such folder the first candidate is still returned, so a caller must expect a path
    // that doesn't exist.
    return (dir / "assets").string();
}
