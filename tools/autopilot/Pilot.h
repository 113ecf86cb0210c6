#pragma once
// A player for one level of Play_area: it watches the field, picks the plane that needs a line
// most, finds a line to its runway that keeps clear of every other plane's course (or parks the
// plane along an edge of the screen, outside the field, until there is room), and draws it with
// one finger through the same touch path as a real player.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Tracks.h"
#include "base/Geometry.h"

namespace eng { class HeadlessRunner; }
class Play_area;

namespace autopilot {

class Recorder;

struct LevelOutcome {
    int level = 0;
    bool won = false;
    bool timedOut = false;
    double seconds = 0;  ///< virtual seconds from the start of the level to its result
    int landed = 0, total = 0;
    int lines = 0;       ///< lines drawn to a runway
    int holds = 0;       ///< lines that parked a plane
    // How busy the level felt: planes of the level on the screen and not yet landed (the peak,
    // and the mean over the level's play), and the seconds in which some plane showed its
    // near-miss warning.
    int peakOnScreen = 0;
    double meanOnScreen = 0;
    double nearMissSeconds = 0;
    std::string note;    ///< what ended a lost level
};

struct PilotSettings {
    float fingerStep = 30;     ///< design points the finger travels per frame
    double timeLimit = 400;    ///< virtual seconds before a level counts as not won
    bool verbose = false;      ///< each decision, and the planes once a second, on stderr
    bool everyFrame = false;   ///< with verbose: the planes every frame
    /// Fast-forward through quiet stretches: on while no plane of the level is on the screen
    /// and no line is being drawn, off as soon as one is, each by a tap on the button.
    bool fastForward = false;
};

class Pilot {
public:
    Pilot(eng::HeadlessRunner& runner, Recorder* recorder, PilotSettings settings);
    ~Pilot();

    /// Plays the level whose Play_area has just been made, until its result opens.
    LevelOutcome play(Play_area* area, int level);
    /// Frames without touching (recorded).
    void idle(int frames);

private:
    struct Plane;
    struct Plan;
    struct Stroke;

    // Looking.
    void observe();
    Track predict(int n) const;
    double windowOf(const Plane& p) const;
    std::optional<eng::Vec2> touchPointFor(int n) const;
    double urgency(const Plane& p) const;

    // Deciding.
    void decide();
    std::optional<Plan> bestPlan(const Plane& p, bool allowHold) const;
    Plan evaluate(const Plane& p, std::vector<eng::Vec2> route, bool land) const;
    void landingRoutes(const Plane& p, std::vector<std::vector<eng::Vec2>>& out) const;
    void holdRoutes(const Plane& p, std::vector<std::vector<eng::Vec2>>& out) const;
    bool start(const Plane& p, const Plan& plan);

    // Drawing.
    void continueStroke();
    eng::Vec2 preciseFinger() const;
    void finishStroke(bool ok);

    // Touching and time.
    void frame();
    /// Taps the fast-forward button when the field is quiet and it is off, or busy and it is on.
    void paceForQuiet();
    void measureBusy(double dt, double& onScreenSum);
    void down(eng::Vec2 field);
    void move(eng::Vec2 field);
    void up(eng::Vec2 field);
    eng::Vec2 toWorld(eng::Vec2 field) const;
    eng::Vec2 toField(eng::Vec2 world) const;
    void say(const char* fmt, ...) const;

    eng::HeadlessRunner& runner_;
    Recorder* recorder_;
    PilotSettings settings_;
    Separation sep_;

    Play_area* area_ = nullptr;
    bool inPlay_ = false;  ///< area_ is the level being played (it may be gone between levels)
    int64_t frame_ = 0;
    double now_ = 0;
    int framesToPlan_ = 0;
    std::vector<Plane> planes_;
    std::map<int, double> holdEnds_;   ///< plane -> when its parking line runs out
    std::map<int, double> retryAt_;    ///< plane -> no new try before this time
    std::vector<Stroke> stroke_;       ///< at most one: the finger is down
    LevelOutcome outcome_;
    // Runways in the game layer's space.
    eng::Vec2 target_[4];
    eng::Vec2 approach_[4];  ///< unit direction of the roll along the guide dots; zero for a pad
    std::vector<eng::Vec2> guide_[4];
};

}  // namespace autopilot
