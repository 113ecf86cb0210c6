// vantaro: the game in a window, or headless under the script driver (--headless).
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "Options.h"
#include "Version.h"
#include "World.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "driver/Driver.h"
#include "headless/HeadlessRunner.h"
#include "launch/AppDelegate.h"
#include "platform/PlatformSettings.h"
#include "storage/FileLookup.h"
#include "storage/FolderLock.h"
#include "storage/PreferenceStore.h"
#include "sdl/DesktopRunner.h"
#include "sdl/Offscreen.h"

// The window's icon, drawn by the build (dist/desktop_icons.py).
extern const unsigned char kWindowIcon[];
extern const size_t kWindowIconSize;

namespace {

constexpr int kQuitDiskWaitMs = 3000;

// Held for the whole run: a second instance on the same data folder is refused.
eng::FolderLock dataFolderLock;

// False when another instance already plays with this data folder.
bool claimDataFolder(const std::string& data, bool window) {
    std::string error;
    switch (dataFolderLock.claim(data, &error)) {
        case eng::FolderLock::Result::Claimed: return true;
        case eng::FolderLock::Result::Unavailable:
            ENG_WARN("data folder: %s; running without protection against a second instance", error.c_str());
            return true;
        case eng::FolderLock::Result::HeldElsewhere: break;
    }
    const std::string text = "Vantaro is already running (data folder " + data +
                             "). Close it first: two at once would overwrite each other's progress.";
    std::cerr << "vantaro: " << text << '\n';
    if (window) eng::showDesktopMessage("Vantaro", text);
    return false;
}

bool startServices(const Options& o, const std::string& argv0) {
    uint32_t seed = o.seed ? *o.seed
                           : uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
    eng::Random::seed(seed);
    auto& files = eng::FileLookup::instance();
    files.setRoot(o.assets.empty() ? defaultAssetRoot(argv0) : o.assets);
    std::string data = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    files.setDataDir(data);
    if (!claimDataFolder(data, !o.headless)) return false;
    auto& store = eng::PreferenceStore::instance();
    store.open((std::filesystem::path(data) / "preferences.json").string());
    // The game's thread never waits for the disk (the headless driver waits before each frame).
    store.startBackgroundWriter();
    // The command line wins over the settings file and the environment.
    if (!o.adConfigUrl.empty()) PlatformSettings::get().adConfigServer = o.adConfigUrl;
    return true;
}

int runHeadless(const Options& o, AppDelegate& app, std::istream* script) {
    int64_t epoch = o.epochMs ? *o.epochMs
                              : std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch()).count();
    eng::HeadlessRunner runner(epoch);
    auto& director = eng::Director::instance();
    director.setFrameSize({float(o.screenWidth), float(o.screenHeight)});
    // Real text sizes for labels, and pictures for `screenshot`; nothing is drawn otherwise.
    eng::installSdlCodecs();
    eng::installOffscreenCapture();
    app.initContextAttributes();
    if (!app.didFinishLaunching()) {
        std::cerr << "vantaro: the game failed to launch\n";
        return 1;
    }
    Driver driver(app, runner, std::cout, std::cerr);
    if (!script) driver.runForever();
    // A file is a test: it stops at its first failure. Standard input is a session another
    // program holds: a failed line is told and the session goes on.
    const bool interactive = script == &std::cin;
    return driver.runStream(*script, interactive ? Driver::OnFailure::GoOn : Driver::OnFailure::Stop);
}

// The script named by --script, opened before the game launches so a wrong name costs nothing;
// null with *error set when it is no readable file.
std::unique_ptr<std::istream> openScript(const std::string& path, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *error = "--script '" + path + "' is a folder, not a script";
        return nullptr;
    }
    auto file = std::make_unique<std::ifstream>(path);
    if (!*file) {
        *error = "cannot read the script '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    return file;
}

int runWindow(const Options& o, AppDelegate& app) {
    // A player sees the adverts they ask for (rewarded ones); the stand-in networks have no
    // full-screen advert to put in their way unless a tester asks for every one.
    if (!o.testAds) kits::World::instance().fillsInterstitials = false;
    eng::DesktopOptions desktop;
    desktop.showFps = o.showFps;
    desktop.appId = "com.lumetra.vantaro";
    desktop.iconPng = kWindowIcon;
    desktop.iconPngSize = kWindowIconSize;
    if (o.screenGiven) {
        desktop.width = o.screenWidth;
        desktop.height = o.screenHeight;
    }
    return eng::runDesktop(app, desktop);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseOptions(args, &error);
    if (!options) {
        std::cerr << "vantaro: " << error << "\n(vantaro --help lists the options)\n";
        return 2;
    }
    if (options->help) {
        std::cout << usageText();
        return 0;
    }
    if (options->version) {
        std::cout << versionText() << '\n';
        return 0;
    }
    std::unique_ptr<std::istream> scriptFile;
    std::istream* script = nullptr;
    if (options->headless && options->script) {
        if (*options->script == "-") {
            script = &std::cin;
        } else {
            scriptFile = openScript(*options->script, &error);
            if (!scriptFile) {
                std::cerr << "vantaro: " << error << '\n';
                return 2;
            }
            script = scriptFile.get();
        }
    }
    // Headless, stdout carries only the driver's JSON lines and stderr stays quiet unless asked.
    // A player's terminal shows what went wrong; --verbose every line. The log keeps them all.
    eng::Log::setEcho(!options->headless || options->verbose);
    eng::Log::setEchoLevel(options->verbose ? eng::LogLevel::Debug : eng::LogLevel::Warning);
    ENG_LOG("%s", versionText().c_str());
    if (!startServices(*options, argc > 0 ? argv[0] : "vantaro")) return 1;
    AppDelegate app;
    int status = options->headless ? runHeadless(*options, app, script) : runWindow(*options, app);
    // The last commits reach the disk before the process ends; a disk that hangs only holds it
    // so long (and says so).
    eng::PreferenceStore::instance().waitDurable(kQuitDiskWaitMs);
    return status;
}
