/*
 * Holds work back until its art packs are there: both entry points test at once and run the
 * callback on the spot, or else poll from a timer on the owner node, then drop the timer and run
 * it.
 */
#include "shell/ArtPacks.h"

#include "scene/Node.h"
#include "storage/AssetPacks.h"
#include "storage/FileLookup.h"

namespace art {

namespace {

bool ready(const std::vector<std::string>& packs) {
    auto& files = eng::FileLookup::instance();
    bool all = true;
    // The call stands left of && so that one pack that is not ready does not keep the later ones
    // from being asked about.
    for (const auto& p : packs) all = files.packsReady({p.c_str()}) && all;
    return all;
}

bool arrived(const std::vector<std::string>& packs) {
    eng::AssetPacks* all = eng::FileLookup::instance().packs();
    // Without a pack store there is nothing to wait for.
    if (!all) return true;
    for (const auto& p : packs)
        if (!all->ready(p)) return false;
    return true;
}

}  // namespace

void whenArrived(eng::Node* owner, const std::string& key, std::initializer_list<const char*> packs,
                 std::function<void()> go) {
    std::vector<std::string> names(packs.begin(), packs.end());
    if (arrived(names)) {
        go();
        return;
    }
    owner->schedule(key, [owner, key, names, go](float) {
        if (!arrived(names)) return;
        auto run = go;  // unscheduling lets go of this closure
        owner->unschedule(key);
        run();
    }, 0.5f);
}

void whenReady(eng::Node* owner, const std::string& key, std::initializer_list<const char*> packs,
               std::function<void()> go) {
    std::vector<std::string> names(packs.begin(), packs.end());
    if (ready(names)) {
        go();
        return;
    }
    owner->schedule(key, [owner, key, names, go](float) {
        if (!ready(names)) return;
        auto run = go;  // unscheduling lets go of this closure
        owner->unschedule(key);
        run();
    }, 0.1f);
}

}  // namespace art
