/*
 * Rates a run from 0 to 3 stars and keeps the best count per level in the preference store.
 */
#include "shell/Stars.h"

#include <algorithm>

#include "base/TextNumber.h"
#include "shell/GameState.h"
#include "shell/Store.h"
#include "storage/PreferenceStore.h"

namespace stars {

int earned(bool completed, bool warned, bool inPar) {
    if (!completed) return 0;
    if (warned) return 1;
    return inPar ? 3 : 2;
}

bool withinPar(double completedAt, double lastPlaneAt) {
    // A negative lastPlaneAt fails the test; the 1e-9 lets a finish exactly on the limit count
    // despite rounding.
    return lastPlaneAt >= 0 && completedAt <= lastPlaneAt + kParSlackSeconds + 1e-9;
}

std::string key(int level) { return eng::textnum::numbered("Level_Stars_%d", level); }

int stored(int level) {
    // A hand-edited or damaged value still shows as a count of stars a level can have.
    return std::clamp(eng::PreferenceStore::instance().getInt(key(level), 0), 0, kMaxStars);
}

int record(int level, int got) {
    const int before = stored(level);
    got = std::clamp(got, 0, kMaxStars);
    // A stored count never drops, and a run that does not beat it leaves the New_Stars pair alone.
    // With 1 stored, a 3 is saved and New_Stars_Before becomes 1.
    if (got <= before) return before;
    prefs::storeInt(key(level), got);
    New_Stars_Level = level;
    New_Stars_Before = before;
    return got;
}

int total() {
    int sum = 0;
    for (int level = 1; level <= kLevels; ++level) sum += stored(level);
    return sum;
}

}  // namespace stars
