#include "World.h"

#include <cstdlib>

#include "storage/PreferenceStore.h"

namespace kits {

namespace {
constexpr int kQuitDiskWaitMs = 3000;
}  // namespace

World& World::instance() {
    static World world;
    return world;
}

// With ("*", "video") set to false and ("UNITY", "*") to true, UNITY can serve video because its
// own map is tried first, while ADMOB, which has no map, falls through to "*" and cannot.
bool World::canServe(const std::string& network, const std::string& placement) const {
    // The most specific setting wins: network+placement, network+*, *+placement, *+*.
    for (const auto& n : {network, std::string("*")}) {
        auto it = fill_.find(n);
        if (it == fill_.end()) continue;
        auto p = it->second.find(placement);
        if (p != it->second.end()) return p->second;
        p = it->second.find("*");
        if (p != it->second.end()) return p->second;
    }
    return true;
}

void World::setFill(const std::string& network, const std::string& placement, bool fill) {
    // Earlier settings for single placements would win over the new wildcard in canServe, so they
    // are erased first. With both names "*" the settings of all networks go.
    if (placement == "*") fill_[network].clear();
    if (network == "*" && placement == "*") fill_.clear();
    fill_[network][placement] = fill;
}

// The map records absence, so a method nobody mentioned counts as present.
bool World::hostMethodPresent(const std::string& method) const {
    auto it = absent_.find(method);
    return it == absent_.end() || !it->second;
}

void World::setHostMethodPresent(const std::string& method, bool present) { absent_[method] = !present; }

// A value that was set wins over def, which only answers for unknown methods.
bool World::hostMethodResult(const std::string& method, bool def) const {
    auto it = results_.find(method);
    return it == results_.end() ? def : it->second;
}

void World::setHostMethodResult(const std::string& method, bool value) { results_[method] = value; }

bool World::canOpenUrl(const std::string& url) const {
    // The scheme is the text before the first colon, compared case-sensitively: "mailto:x" looks
    // up "mailto". Without a colon, openUrlOk decides.
    auto colon = url.find(':');
    if (colon != std::string::npos) {
        auto it = schemes_.find(url.substr(0, colon));
        if (it != schemes_.end()) return it->second;
    }
    return openUrlOk;
}

void World::setUrlSchemeOk(const std::string& scheme, bool ok) { schemes_[scheme] = ok; }

void World::quit() {
    // With a handler this function returns to its caller, so code after quit() can still run.
    if (quitHandler) {
        quitHandler();
        return;
    }
    auto& store = eng::PreferenceStore::instance();
    store.flush();
    // The last commits reach the disk first; a disk that hangs holds the quit only so long.
    store.waitDurable(kQuitDiskWaitMs);
    std::exit(0);
}

void World::recordCall(const std::string& call) { calls_.push_back(call); }

std::vector<std::string> World::takeCalls() {
    std::vector<std::string> out;
    // Swapping with an empty vector clears the log, so each call is handed out once.
    out.swap(calls_);
    return out;
}

void World::reset() {
    // The quit handler belongs to the app, not to the outside world a test sets up.
    auto quit = std::move(quitHandler);
    *this = World();
    // The assignment above restored every member to its default, the handler included, so the
    // saved one is put back.
    quitHandler = std::move(quit);
}

}  // namespace kits
