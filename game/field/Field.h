#pragma once
// The play field as plain data: one attempt at one level with its runways, planes, drawn lines,
// coins and clouds, and every rule that moves them. No nodes, no sprites, no engine beyond
// engine/base: the play area shows a Field, tests and tools run one on its own.
//
// How to use it
//   Field f(setup);          // setup: the level and the field's measured geometry (Setup below)
//   f.began(p); f.moved(p); f.ended();   // a finger at field point p (game-layer space)
//   f.step(dt);              // one frame: motions, then the pass over the planes, then the timers
//   f.takeEvents();          // what happened for the view to show or sound, in order
// Reading: plane(n) for n in 1..spawnedCount() (kind, body position/rotation/scale, state, entry,
// path, pathIndex, line dots), coins(), clouds(), pen(), hint(r), landedCount(), over().
//
// - step(dt) may be called several times in one frame (fast-forward): each call is a frame of its
//   own, with its own timers and motions.
// - Everything a frame changes is in the planes and bodies, so recording plane(n) after each step
//   records the run (a crash replay).
// - The spawner is a timer like the engine's; setSpawnSchedule() replaces what comes after the
//   first plane (endless traffic).
// - Randomness comes from the process's shared engine (eng::Random) in the order the game has
//   always drawn it: a field and a play area fed the same seed and touches play the same.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "field/Motion.h"
#include "field/PlayRules.h"
#include "field/Timers.h"

namespace field {

constexpr int kMaxRunways = 3;
/// Planes are numbered 1..39 (slot 0 stays empty).
constexpr int kPlaneSlots = 40;
/// Longest path that still takes drag points.
constexpr size_t kMaxDrawnPath = 900;
/// Motion tag of the leg a plane is flying.
constexpr int kTagLeg = 7302;

enum class PlaneState { Free, Locked, Landing, Landed };
/// How far a plane has come: still outside ("First"), seen on the field ("Second"), coming down
/// onto its runway with its sound ("DK").
enum class Entry { Outside, Inside, Descending };

/// One dot of a drawn line, in field space.
struct Dot {
    uint64_t id = 0;
    eng::Vec2 position;
    float rotation = 0;
    int z = 0;  ///< 5 for the runway's approach dots added by the lock
    eng::Rect box;
};

/// The dotted line a finger drew for a plane. `serial` changes with every new line (0: none).
struct Line {
    uint64_t serial = 0;
    std::deque<Dot> dots;  ///< oldest first: a plane eats the oldest under it
};

struct Plane {
    int number = 0;
    int kind = 0;  ///< 1..3, the runway it lands on
    uint64_t serial = 0;
    uint64_t bornStep = 0;  ///< the step whose timers made it
    std::shared_ptr<Body> body;    ///< frames: the model's pictures (three for a helicopter's rotor)
    std::shared_ptr<Body> marker;  ///< the red near-miss marker, shown while it flashes
    PlaneState state = PlaneState::Free;
    Entry entry = Entry::Outside;
    bool greyed = false;  ///< locked onto its runway
    std::vector<eng::Vec2> path;  ///< field points to fly, drawn or automatic
    int pathIndex = 0;            ///< the point of `path` the current leg flies to
    int moveCount = 0;            ///< drag steps of the line being drawn
    eng::Vec2 previousPoint;      ///< where the current leg starts
    bool waitingForLine = false;  ///< has flown all drawn so far; goes on with the next point
    Line line;
    bool flying() const { return body && body->withTag(kTagLeg); }
};

struct Coin {
    uint64_t serial = 0;
    std::shared_ptr<Body> front, back;
    bool picked = false;
};

struct Cloud {
    uint64_t serial = 0;
    std::shared_ptr<Body> body;
};

struct HintSetup {
    eng::Vec2 rest, glide;
    float rotation = 0, scaleX = 1, scaleY = 1;
    std::vector<eng::Size> frames{eng::Size{}};  ///< runway 2's hint blinks between two
};

struct RunwaySetup {
    eng::Rect target;                 ///< the runway target's box
    std::vector<eng::Vec2> approach;  ///< the guide dots, top to bottom, in field space
    HintSetup hint;
};

/// A level as the field needs it: counts, and the geometry of what the scene built.
struct Setup {
    float rx = 1, ry = 1, scale = 1;
    int planeTotal = 1, runwayCount = 1;
    RunwaySetup runways[kMaxRunways + 1];  ///< 1-based
    std::vector<eng::Size> planeFrames[kMaxRunways + 1];  ///< by kind
    eng::Size dot, coinFront, coinBack, cloud;
    eng::Vec2 coinIcon;  ///< where a picked coin flies
    /// The visible screen in field space (empty: the design screen, 640 x 1136 scaled).
    eng::Rect screen;
};

struct Event {
    enum Type {
        Sound,       ///< `sound` plays
        Landed,      ///< plane `plane` came down at `at`; `last` when it was the level's last
        Crashed,     ///< plane `plane` hit plane `other` at `at`: the level is lost
        Locked,      ///< plane `plane`'s line reached its runway (`other`: the runway)
        CoinPicked,  ///< a coin was flown through
        CoinArrived, ///< the picked coin reached the balance
        Won,         ///< the win is shown, a second after the last landing
    };
    Type type = Sound;
    int plane = 0;
    int other = 0;
    eng::Vec2 at;
    const char* sound = "";
    bool last = false;
};

/// What a body was made for, in the order things were made.
struct Made {
    enum Kind { Plane, Coin, Cloud, Line } kind;
    int plane = 0;       ///< Plane and Line
    uint64_t serial = 0; ///< Coin and Cloud
};

class Field {
public:
    explicit Field(const Setup& setup);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // ---- Time ----
    void step(float dt);
    uint64_t steps() const { return step_; }
    /// Whether the last step ran the pass over the planes (not while paused, not after a crash,
    /// but in the crash's own step).
    bool passRan() const { return passRan_; }

    // ---- A finger, at field points ----
    void began(eng::Vec2 p);
    void moved(eng::Vec2 p);
    /// `blocked`: an overlay took the touch (the line is neither kept nor dropped).
    void ended(bool blocked = false);

    // ---- Popups over the field ----
    /// The pause popup: the field holds where it stands, and so does the spawner.
    void pause();
    void resume();
    /// The pause popup gave way to the result; the field stays held.
    void pauseGaveWay() { pauseOpen_ = false; }
    bool paused() const { return pauseOpen_; }
    /// The result popup shown (by the field itself on a crash or a win) or closed by the player.
    void setResultOpen(bool open) { resultOpen_ = open; }
    bool resultOpen() const { return resultOpen_; }

    // ---- Reading ----
    const Setup& setup() const { return setup_; }
    int spawnedCount() const { return spawnedCount_; }
    const Plane& plane(int n) const { return planes_[size_t(n)]; }
    Plane& plane(int n) { return planes_[size_t(n)]; }
    bool validPlane(int n) const { return n >= 1 && n < kPlaneSlots; }
    int selectedPlane() const { return selectedPlane_; }
    int landedCount() const { return landedCount_; }
    int coinsCollected() const { return coinsCollected_; }
    /// The coins a field restored from a record had already taken.
    void setCoinsCollected(int coins) { coinsCollected_ = coins; }
    const std::deque<Coin>& coins() const { return coins_; }
    const std::deque<Cloud>& clouds() const { return clouds_; }
    const Body& pen() const { return *pen_; }
    int penKind() const { return penKind_; }
    const Body& hint(int r) const { return *hints_[size_t(r)]; }
    /// Crashed: the pass over the planes has stopped for good.
    bool over() const { return passStopped_; }
    int spawnWave() const { return spawnWave_; }

    std::vector<Event> takeEvents() { return std::exchange(events_, {}); }
    std::vector<Made> takeMade() { return std::exchange(made_, {}); }

    // ---- The spawner ----
    /// Replaces the waves that follow the first plane: each landing asks `next` for the timer to
    /// run (start = false keeps the one running).
    using Schedule = std::function<play::SpawnTimer(int planeTotal, int landed, int wave)>;
    void setSpawnSchedule(Schedule first, Schedule next);
    /// No more planes until a landing restarts the spawner (or a schedule does).
    void stopSpawner() { timers_.unschedule("Plane_Create"); }

    // ---- The rules, by the names the game gives them ----
    void Plane_Create(float dt = 0);
    void Plane_Start_Pos(int n);
    void Set_Rotation_OutofScreen(int n);
    void Plane_Animation(int n);
    void Spawn_Wave_Step(int landed);
    void Cloud_Create(float dt = 0);
    void Coin_Create(float dt = 0);
    void move_ball(int n);
    void rotateNodeToPoint(eng::Vec2 to, eng::Vec2 from, float t, Body& body);
    void updateDots(eng::Vec2 point, int n);
    /// The per-frame pass: dots eaten, coins, field entry, warnings and crashes, automatic paths.
    void update();

private:
    void parkPen();
    void stopPlane(int n);
    bool lockOntoRunway(int s, eng::Vec2 p);
    void resumeWaitingPlane(int s);
    void landPlane(int n);
    void crash(int i, int j);
    void giveAutomaticPath(int i);
    void flashWarning(Body& marker);
    void addDot(int n, eng::Vec2 at, float rotation, int z);
    void startSpawner(const play::SpawnTimer& t);
    void freezeAll(bool frozen);
    void emit(Event e) { events_.push_back(e); }
    void emit(Event::Type type, int plane = 0, eng::Vec2 at = {}) {
        Event e;
        e.type = type;
        e.plane = plane;
        e.at = at;
        events_.push_back(e);
    }
    void sound(const char* name) {
        Event e;
        e.type = Event::Sound;
        e.sound = name;
        events_.push_back(e);
    }
    std::vector<Body*> fieldBodies();

    Setup setup_;
    Motions motions_;
    Timers timers_;
    Plane planes_[kPlaneSlots];
    std::deque<Coin> coins_;
    std::deque<Cloud> clouds_;
    std::shared_ptr<Body> pen_;
    int penKind_ = 0;
    std::shared_ptr<Body> hints_[kMaxRunways + 1];
    std::shared_ptr<Body> area_;  ///< the play area itself: the win's second runs on it, never held
    Schedule firstSchedule_, nextSchedule_;
    std::vector<Event> events_;
    std::vector<Made> made_;
    uint64_t step_ = 0, serial_ = 0, dotId_ = 0;
    int spawnedCount_ = 0, landedCount_ = 0, coinsCollected_ = 0, selectedPlane_ = 0, spawnWave_ = 0;
    bool passRan_ = false;
    bool pauseOpen_ = false, resultOpen_ = false, passStopped_ = false, crashedThisFrame_ = false;
};

}  // namespace field
