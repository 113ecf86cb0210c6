// vantaro in a browser: the page (index.html) sizes the canvas, this launches the game on it.
// The art comes packaged with the page under /assets; the preference store lives in the
// browser's local storage.
#include <chrono>
#include <cstdint>

#include "WebCommands.h"
#include "WebPage.h"
#include "WebRunner.h"
#include "WebStorage.h"
#include "World.h"
#include "base/Log.h"
#include "base/Random.h"
#include "launch/AppDelegate.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

namespace {

constexpr const char* kAssetRoot = "/assets";
constexpr const char* kDataDir = "/data";
constexpr const char* kPreferencesKey = "vantaro.preferences";

}  // namespace

int main() {
    // The engine log goes to the browser's console, each line at its level.
    eng::logToConsole();
    // As in the desktop window: the real clock, and a seed from it.
    eng::Random::seed(uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    auto& files = eng::FileLookup::instance();
    files.setRoot(kAssetRoot);
    files.setDataDir(kDataDir);
    eng::webstorage::openPreferences(eng::PreferenceStore::instance(), std::string(kDataDir) + "/preferences.json",
                                     kPreferencesKey);
    // A player sees the adverts they ask for; `?test-ads` in the address shows every stand-in.
    if (!eng::webpage::addressHas("test-ads")) kits::World::instance().fillsInterstitials = false;
    // Lives as long as the page: the browser calls into the game after main() returns.
    static AppDelegate app;
    eng::webpage::setCommandHandler(webcommands::run);
    int status = eng::runWeb(app, {});
    if (status == 0) eng::webpage::announceReady();
    return status;
}
