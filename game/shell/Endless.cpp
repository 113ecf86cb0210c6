/*
 * Works out the endless mode's pace and reachable airfields, and keeps a best score per airfield
 * in the preference store.
 */
#include "shell/Endless.h"

#include <algorithm>

#include "base/TextNumber.h"
#include "shell/Store.h"
#include "storage/PreferenceStore.h"

namespace endless {

namespace {
constexpr int kAirfields = 119;
}

double spawnInterval(double elapsed, double levelInterval) {
    // A level already faster than the floor is held at the floor throughout.
    const double from = std::max(levelInterval, kFloorInterval);
    const double t = std::clamp(elapsed / kRampSeconds, 0.0, 1.0);
    // With a level interval of 3, 90 seconds in: t is 0.5, giving 3 + (1 - 3) * 0.5 = 2 seconds.
    return from + (kFloorInterval - from) * t;
}

int reachedAirfields(int levelNumber, bool freeChoice) {
    if (freeChoice) return kAirfields;
    return std::clamp(levelNumber, 1, kAirfields);
}

std::string bestKey(int airfield) { return eng::textnum::numbered("Endless_Best_%d", airfield); }

std::string boardName(int airfield) { return eng::textnum::numbered("Endless_%d", airfield); }

int best(int airfield) { return std::max(0, eng::PreferenceStore::instance().getInt(bestKey(airfield), 0)); }

bool recordBest(int airfield, int score) {
    // An equal score is no record.
    if (score <= best(airfield)) return false;
    prefs::storeInt(bestKey(airfield), score);
    return true;
}

}  // namespace endless
