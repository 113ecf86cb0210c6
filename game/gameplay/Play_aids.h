#pragma once
// What helps the player act in time: an orange marker on two planes whose courses meet within
// the next seconds (with a soft ping that quickens as they close), a mark where two drawn lines
// cross, each runway's landing zone where a line must reach to lock, and a snap when it does.
// It reads the field and changes none of its rules.
#include <vector>

#include "base/Geometry.h"
#include "gameplay/Conflicts.h"
#include "scene/Node.h"

class Play_area;

namespace eng {
class Sprite;
}

class Play_aids : public eng::Node {
public:
    static constexpr const char* kNodeName = "Play_aids";
    static constexpr const char* kMarkerName = "Conflict_Marker";
    static constexpr const char* kCrossName = "Line_Cross_Mark";
    static constexpr const char* kZoneName = "Landing_Zone";
    static constexpr int kSlots = 40;  ///< as many as the play area has plane slots

    /// Builds the aids for a level that has just been built.
    static Play_aids* attach(Play_area* area);
    static Play_aids* of(Play_area* area);

    /// Plane n's line has just locked onto runway k.
    void onLock(int n, int k);

    /// The courses of the planes that can still crash, as the field has them now; `numbers`
    /// gets each course's plane number.
    std::vector<play::Course> courses(std::vector<int>* numbers) const;
    /// The drawn lines still ahead of their planes.
    std::vector<std::vector<eng::Vec2>> drawnLines() const;
    /// Seconds until plane n's predicted meeting, or a negative number when it has none.
    float conflictIn(int n) const { return n > 0 && n < kSlots ? meetIn_[n] : -1; }

    void update(float dt) override;

private:
    explicit Play_aids(Play_area* area);
    void buildZones();
    void updateZones(float dt);
    void updateConflicts(float dt);
    void updateCrossings();
    eng::Sprite* markerFor(int n);

    Play_area* area_;
    eng::Node* ground_ = nullptr;  ///< under the planes: zones, crossing marks
    // Landing zones by runway, with their glows.
    eng::Sprite* zones_[4] = {};
    eng::Sprite* glows_[4] = {};
    float glowPhase_ = 0;
    // Conflict markers by plane number; seconds to each plane's meeting (-1: none), and how long
    // a marker stays after its conflict is gone (no flicker at the edge of the look-ahead).
    eng::Sprite* markers_[kSlots] = {};
    float meetIn_[kSlots] = {};
    float hold_[kSlots] = {};
    float markerPhase_ = 0;
    float pingWait_ = 0;
    std::vector<eng::Sprite*> crossMarks_;
};
