#include "Pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Recorder.h"
#include "field/PlayRules.h"
#include "gameplay/Play_area.h"
#include "headless/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

using eng::Vec2;

namespace autopilot {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kHorizon = 30;   ///< seconds of every prediction
constexpr double kUrgent = 4;     ///< a crash predicted this soon is dealt with first
constexpr int kFirstMoves = 8;
/// Path points the plane must still have ahead of it when its line locks.
constexpr int kLockLead = 8;
/// From the touch until the plane flies its new line: the touch and three short moves.
constexpr double kTouchDelay = 4 * kFrame;
/// The last stretch before the runway target is flown in the landing state (no crash).
constexpr float kSafeStretch = 60;
/// Parking lines: a plane flying along them keeps its box outside the field.
constexpr float kStripX = 28, kStripY = 28;
constexpr double kHoldSeconds = 9;
/// A drawn line must not pass this close to its own runway target before its end: the pen
/// would lock it there.
constexpr float kLockReach = 75;

float speedOf(int kind) { return 1.0f / play::secondsPerUnit(kind); }

bool onScreen(Vec2 p, float inset) {
    return p.x >= inset && p.x <= 640 - inset && p.y >= inset && p.y <= 1136 - inset;
}

float routeLength(const std::vector<Vec2>& r) {
    float l = 0;
    for (size_t i = 1; i < r.size(); ++i) l += r[i - 1].distance(r[i]);
    return l;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.lengthSquared();
    const float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + ab * t);
}

}  // namespace

struct Pilot::Plane {
    int n = 0, kind = 0;
    field::PlaneState state = field::PlaneState::Free;
    Vec2 pos;
    bool drawn = false;    ///< flies a line the pilot drew
    bool holding = false;  ///< drawn but not locked: parked along an edge
    Track track;
    double window = 0;     ///< how long its course can be taken as given
    std::optional<Vec2> touch;
};

struct Pilot::Plan {
    std::vector<Vec2> route;  ///< finger line in field space, from the touch point
    bool land = false;
    bool clear = false;
    double cost = kNever;
    double firstConflict = kNever;
};

struct Pilot::Stroke {
    int n = 0;
    bool land = false;
    std::vector<Vec2> route;
    size_t next = 1;
    Vec2 finger;
    int moves = 0, frames = 0;
    bool precise = false;
};

Pilot::Pilot(eng::HeadlessRunner& runner, Recorder* recorder, PilotSettings settings)
    : runner_(runner), recorder_(recorder), settings_(settings) {}

Pilot::~Pilot() = default;

void Pilot::say(const char* fmt, ...) const {
    if (!settings_.verbose) return;
    std::fprintf(stderr, "[%7.2f] ", now_);
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// ---- Touching and time ----

void Pilot::frame() {
    runner_.frame();
    ++frame_;
    // At double speed a frame is two frames of the field's time.
    now_ += kFrame * (inPlay_ && area_->fastForwardOn() ? 2 : 1);
    if (recorder_) recorder_->frames(1);
}

void Pilot::paceForQuiet() {
    eng::Sprite* button = area_->fastForwardButton;
    if (!settings_.fastForward || !button || !stroke_.empty() || !button->isVisible()) return;
    const field::Field& f = area_->field();
    const eng::Rect screen{-45, -45, 730, 1226};  // the visible field, and a plane's half beyond
    bool quiet = true;
    const int last = std::min(f.spawnedCount(), std::min(area_->planeTotal(), Play_area::kPlaneSlots - 1));
    for (int n = 1; n <= last && quiet; ++n) {
        const field::Plane& p = f.plane(n);
        if (p.body && p.state != field::PlaneState::Landed && screen.containsPoint(toWorld(p.body->position))) quiet = false;
    }
    if (quiet == area_->fastForwardOn()) return;
    say("fast-forward %s", quiet ? "on" : "off");
    const Vec2 w = Recorder::scriptPoint(button->parent()->convertToWorldSpace(button->position()));
    if (recorder_) recorder_->down(w);
    runner_.touchDown(w);
    frame();
    if (recorder_) recorder_->up(w);
    runner_.touchUp(w);
}

void Pilot::idle(int frames) {
    for (int i = 0; i < frames; ++i) frame();
}

Vec2 Pilot::toWorld(Vec2 field) const { return area_->gameLayer->convertToWorldSpace(field); }
Vec2 Pilot::toField(Vec2 world) const { return area_->gameLayer->convertToNodeSpace(world); }

void Pilot::down(Vec2 field) {
    const Vec2 w = Recorder::scriptPoint(toWorld(field));
    if (recorder_) recorder_->down(w);
    runner_.touchDown(w);
}

void Pilot::move(Vec2 field) {
    const Vec2 w = Recorder::scriptPoint(toWorld(field));
    if (recorder_) recorder_->move(w);
    runner_.touchMove(w);
}

void Pilot::up(Vec2 field) {
    const Vec2 w = Recorder::scriptPoint(toWorld(field));
    if (recorder_) recorder_->up(w);
    runner_.touchUp(w);
}

// ---- Looking ----

Track Pilot::predict(int n) const {
    Track tr;
    const field::Plane& fp = area_->field().plane(n);
    const int kind = fp.kind;
    const float speed = speedOf(kind);
    const Vec2 pos = fp.body->position;
    tr.add(now_, pos);
    const field::PlaneState state = fp.state;
    if (state == field::PlaneState::Landing || state == field::PlaneState::Landed) {
        tr.safeFrom = now_;
        return tr;
    }
    const auto& path = fp.path;
    const int idx = fp.pathIndex;
    const int count = int(path.size());
    Vec2 heading;
    if (count > 0 && idx >= 1 && idx < count) {
        for (int i = idx; i < count; ++i) tr.flyTo(path[size_t(i)], speed);
        if (state == field::PlaneState::Locked) {
            // The landing starts on leaving the point five before the approach.
            // A plane already past that point (locked late) flies the approach unprotected.
            const int lead = count - (area_->view().guideDotCount[kind] + play::kLandingLead);
            const int knot = lead - idx;  // knot j is path point idx + j - 1
            if (knot >= 1) {
                tr.safeFrom = tr.time[size_t(std::min<int>(knot, int(tr.time.size()) - 1))];
                return tr;
            }
        }
        const size_t k = tr.pos.size();
        heading = k >= 2 ? (tr.pos[k - 1] - tr.pos[k - 2]).normalized() : Vec2{};
    } else {
        heading = play::autoPathDirection(play::autoPathHeading(fp.body->rotation)).normalized();
        // Out of the screen the game picks a new heading towards the field.
        if (play::headingBackToField(pos).change) heading = (Vec2{320, 600} - pos).normalized();
    }
    if (heading.x != 0 || heading.y != 0) {
        const double left = now_ + kHorizon - tr.end();
        if (left > 0) tr.flyTo(tr.last() + heading * float(left * speed), speed);
    }
    return tr;
}

double Pilot::windowOf(const Plane& p) const {
    if (p.drawn && p.state == field::PlaneState::Locked) return kHorizon;
    if (p.holding) {
        auto it = holdEnds_.find(p.n);
        const double end = it != holdEnds_.end() ? it->second : now_ + 2;
        return std::max(0.5, end - now_ + 1.0);
    }
    // Left to itself, a plane's course holds until the pilot can reach it, and a little longer.
    double t = 0;
    for (; t < kHorizon; t += 0.1)
        if (onScreen(p.track.at(now_ + t), 30)) break;
    return t + 1.5;
}

std::optional<Vec2> Pilot::touchPointFor(int n) const {
    const field::Field& f = area_->field();
    const field::Plane& fp = f.plane(n);
    const eng::Rect box = fp.body->box();
    const int kind = fp.kind;
    // A plane over its own runway's hint cannot be picked.
    if (box.intersects(f.hint(kind).box())) return std::nullopt;
    const eng::Rect pause = area_->pauseButton ? area_->pauseButton->boundingBox() : eng::Rect{};
    const int last = std::min(area_->planeTotal(), Play_area::kPlaneSlots - 1);

    auto picks = [&](Vec2 field) {
        for (int m = 1; m <= last; ++m) {
            const field::Plane& o = f.plane(m);
            if (!o.body || o.state == field::PlaneState::Landing) continue;
            const eng::Rect b = o.body->box();
            if (!b.containsPoint(field)) continue;
            if (b.intersects(f.hint(o.kind).box())) continue;
            return m;
        }
        return 0;
    };
    std::vector<Vec2> tries{fp.body->position};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            tries.push_back({box.minX() + 4 + (box.size.width - 8) * float(i) / 4,
                             box.minY() + 4 + (box.size.height - 8) * float(j) / 4});
    for (Vec2 q : tries) {
        const Vec2 world = Recorder::scriptPoint(toWorld(q));
        if (!onScreen(world, 2)) continue;
        const Vec2 field = toField(world);
        if (pause.containsPoint(area_->convertToNodeSpace(world))) continue;
        // A pen put down on the own target locks the plane before it starts: it would never fly.
        const Vec2 x = target_[kind];
        if (std::fabs(field.x - x.x) <= 20 && std::fabs(field.y - x.y) <= 20) continue;
        if (picks(field) == n) return field;
    }
    return std::nullopt;
}

void Pilot::observe() {
    planes_.clear();
    const int last = std::min(area_->planeTotal(), Play_area::kPlaneSlots - 1);
    for (int n = 1; n <= last; ++n) {
        const field::Plane& fp = area_->field().plane(n);
        if (!fp.body) continue;
        const field::PlaneState state = fp.state;
        if (state == field::PlaneState::Landing || state == field::PlaneState::Landed) continue;
        Plane p;
        p.n = n;
        p.kind = fp.kind;
        p.state = state;
        p.pos = fp.body->position;
        p.drawn = fp.line.serial != 0;
        p.holding = p.drawn && state == field::PlaneState::Free;
        if (!p.holding) holdEnds_.erase(n);
        p.track = predict(n);
        p.touch = touchPointFor(n);
        planes_.push_back(std::move(p));
    }
    for (Plane& p : planes_) p.window = windowOf(p);
}

double Pilot::urgency(const Plane& p) const {
    double first = kNever;
    for (const Plane& o : planes_) {
        if (o.n == p.n) continue;
        const double to = now_ + std::min({kUrgent, p.window, o.window});
        first = std::min(first, firstConflict(p.track, o.track, now_, to, sep_));
    }
    return first;
}

// ---- Deciding ----

void Pilot::landingRoutes(const Plane& p, std::vector<std::vector<Vec2>>& out) const {
    const Vec2 t = *p.touch;
    const Vec2 x = target_[p.kind];
    const Vec2 a = approach_[p.kind];
    const bool runway = a.x != 0 || a.y != 0;
    auto lead = [&](float d) {
        const Vec2 f = x - a * d;
        return Vec2{std::clamp(f.x, 30.f, 610.f), std::clamp(f.y, 30.f, 1100.f)};
    };
    out.push_back({t, x});
    if (runway) {
        out.push_back({t, lead(110), x});
        out.push_back({t, lead(220), x});
    }
    for (float gx : {90.f, 210.f, 330.f, 450.f, 570.f}) {
        for (float gy : {120.f, 270.f, 420.f, 570.f, 720.f, 870.f, 1020.f}) {
            const Vec2 w{gx, gy};
            if (w.distance(x) < 80 || w.distance(t) < 60) continue;
            out.push_back({t, w, x});
            if (runway) out.push_back({t, w, lead(120), x});
        }
    }
}

void Pilot::holdRoutes(const Plane& p, std::vector<std::vector<Vec2>>& out) const {
    const Vec2 t = *p.touch;
    const float length = speedOf(p.kind) * float(kHoldSeconds);
    auto zigzag = [&](Vec2 entry, Vec2 endA, Vec2 endB) {
        std::vector<Vec2> r{t, entry};
        // First to the farther end, then back and forth.
        bool toA = entry.distance(endA) > entry.distance(endB);
        float flown = 0;
        Vec2 at = entry;
        while (flown < length && r.size() < 40) {
            const Vec2 to = toA ? endA : endB;
            flown += at.distance(to);
            r.push_back(to);
            at = to;
            toA = !toA;
        }
        out.push_back(std::move(r));
    };
    zigzag({kStripX, std::clamp(p.pos.y, 160.f, 960.f)}, {kStripX, 160}, {kStripX, 960});
    zigzag({std::clamp(p.pos.x, 90.f, 590.f), kStripY}, {90, kStripY}, {590, kStripY});
}

Pilot::Plan Pilot::evaluate(const Plane& p, std::vector<Vec2> route, bool land) const {
    Plan plan;
    plan.land = land;
    const float speed = speedOf(p.kind);
    Track tr;
    tr.add(now_, p.pos);
    tr.add(now_ + kTouchDelay, p.pos);
    // The first leg is timed from the touch point, not from the plane: a plane touched off its
    // centre all but jumps to the finger.
    tr.add(now_ + kTouchDelay + 2 * kFrame, route[0]);
    for (size_t i = 1; i < route.size(); ++i) tr.flyTo(route[i], speed);
    if (land) {
        // Safe once the remaining way to the target is the landing lead.
        float remaining = 0;
        size_t k = tr.pos.size() - 1;
        double safe = tr.end();
        while (k > 0) {
            const float leg = tr.pos[k - 1].distance(tr.pos[k]);
            if (remaining + leg >= kSafeStretch) {
                const float f = leg > 0 ? (kSafeStretch - remaining) / leg : 0;
                safe = tr.time[k] - (tr.time[k] - tr.time[k - 1]) * f;
                break;
            }
            remaining += leg;
            --k;
            safe = tr.time[k];
        }
        tr.safeFrom = safe;
    } else {
        // Parked: safe for good once on the strip (outside the field, no test applies).
        const Vec2 entry = route.size() > 1 ? route[1] : p.pos;
        for (size_t k = 0; k < tr.pos.size(); ++k)
            if (tr.pos[k] == entry) {
                tr.safeFrom = tr.time[k];
                break;
            }
        // Lines that would brush the own target lock the plane on the way.
        for (size_t i = 1; i < route.size(); ++i)
            if (segmentDistance(target_[p.kind], route[i - 1], route[i]) < kLockReach) return plan;
    }
    for (const Plane& o : planes_) {
        if (o.n == p.n) continue;
        const double to = now_ + std::min(o.window, kHorizon);
        plan.firstConflict = std::min(plan.firstConflict, firstConflict(tr, o.track, now_, to, sep_));
    }
    plan.clear = plan.firstConflict == kNever;
    plan.cost = land ? tr.safeFrom - now_ : 1000 + (tr.safeFrom - now_);
    plan.route = std::move(route);
    return plan;
}

std::optional<Pilot::Plan> Pilot::bestPlan(const Plane& p, bool allowHold) const {
    if (!p.touch) return std::nullopt;
    std::optional<Plan> fallback;
    auto consider = [&](std::vector<std::vector<Vec2>>& routes, bool land) -> std::optional<Plan> {
        // Shortest first: the first clear one is very nearly the quickest.
        std::sort(routes.begin(), routes.end(),
                  [](const auto& a, const auto& b) { return routeLength(a) < routeLength(b); });
        for (auto& r : routes) {
            Plan plan = evaluate(p, std::move(r), land);
            if (plan.route.empty()) continue;
            if (plan.clear) return plan;
            if (!fallback || plan.firstConflict > fallback->firstConflict) fallback = plan;
        }
        return std::nullopt;
    };
    std::vector<std::vector<Vec2>> routes;
    landingRoutes(p, routes);
    if (auto plan = consider(routes, true)) return plan;
    if (allowHold) {
        routes.clear();
        holdRoutes(p, routes);
        if (auto plan = consider(routes, false)) return plan;
    }
    return fallback;
}

bool Pilot::start(const Plane& p, const Plan& plan) {
    Stroke s;
    s.n = p.n;
    s.land = plan.land;
    s.route = plan.route;
    s.finger = plan.route.front();
    down(s.finger);
    if (area_->field().selectedPlane() != p.n) {
        up(s.finger);
        retryAt_[p.n] = now_ + 0.3;
        say("plane %d: the touch did not pick it", p.n);
        return false;
    }
    if (settings_.verbose) {
        std::string pts;
        for (Vec2 q : plan.route) pts += " (" + std::to_string(int(q.x)) + "," + std::to_string(int(q.y)) + ")";
        say("plane %d (kind %d) at (%.0f,%.0f): %s,%s, %s", p.n, p.kind, double(p.pos.x), double(p.pos.y),
            plan.land ? "to its runway" : "parked", pts.c_str(), plan.clear ? "clear" : "best of a bad lot");
    }
    if (plan.land) ++outcome_.lines;
    else ++outcome_.holds;
    stroke_.push_back(std::move(s));
    return true;
}

void Pilot::decide() {
    observe();
    if (planes_.empty()) return;
    auto mayTry = [&](int n) {
        auto it = retryAt_.find(n);
        return it == retryAt_.end() || it->second <= now_;
    };

    // 1. A crash coming soon: the plane that meets it earliest gets a new line.
    std::vector<std::pair<double, size_t>> urgent;
    for (size_t i = 0; i < planes_.size(); ++i) {
        if (!planes_[i].touch || !mayTry(planes_[i].n)) continue;
        const double tc = urgency(planes_[i]);
        if (tc < kNever) urgent.push_back({tc, i});
    }
    std::sort(urgent.begin(), urgent.end());
    for (auto [tc, i] : urgent) {
        const Plane& p = planes_[i];
        auto plan = bestPlan(p, true);
        if (plan && (plan->clear || plan->firstConflict > tc + 0.3)) {
            start(p, *plan);
            return;
        }
        retryAt_[p.n] = now_ + 0.2;
    }

    // 2. Parked planes whose line runs out.
    for (const Plane& p : planes_) {
        if (!p.holding || !p.touch) continue;
        auto it = holdEnds_.find(p.n);
        if (it != holdEnds_.end() && it->second - now_ > 2.5) continue;
        if (auto plan = bestPlan(p, true)) {
            start(p, *plan);
            return;
        }
    }

    // 3. Planes flying on their own: those deepest in the field first.
    std::vector<const Plane*> free;
    for (const Plane& p : planes_)
        if (!p.drawn && p.touch && mayTry(p.n)) free.push_back(&p);
    std::sort(free.begin(), free.end(), [](const Plane* a, const Plane* b) {
        return a->pos.distance({320, 600}) < b->pos.distance({320, 600});
    });
    for (const Plane* p : free) {
        auto plan = bestPlan(*p, true);
        if (plan && plan->clear) {
            start(*p, *plan);
            return;
        }
        retryAt_[p->n] = now_ + 0.3;
    }

    // 4. Parked planes that can land now.
    for (const Plane& p : planes_) {
        if (!p.holding || !p.touch || !mayTry(p.n)) continue;
        auto plan = bestPlan(p, false);
        if (plan && plan->clear && plan->land) {
            start(p, *plan);
            return;
        }
        retryAt_[p.n] = now_ + 0.5;
    }
}

// ---- Drawing ----

Vec2 Pilot::preciseFinger() const {
    // The pen lays a dot 50 points from its tip (one pen height above it) towards the finger
    // and jumps onto it; the finger is put where the next dot, or the one after, lands on the
    // target.
    const Stroke& s = stroke_.front();
    const field::Body& pen = area_->field().pen();
    const float h = pen.content().height * pen.scaleY;
    const Vec2 c = pen.position + Vec2{0, h};
    const Vec2 x = target_[area_->field().plane(s.n).kind];
    const float d = x.distance(c);
    if (std::fabs(d - 50) <= 4) {
        // The next dot locks the line. The landing starts five points before the runway, so the
        // plane must be at least that far behind the finger: until it is, the finger wavers on
        // the spot (within the pen's reach) and adds points.
        const int ahead = int(area_->field().plane(s.n).path.size()) - area_->field().plane(s.n).pathIndex;
        if (ahead < kLockLead) return s.finger + Vec2{s.moves % 2 ? 3.0f : -3.0f, 0};
        return c + (x - c) / d * 60;
    }
    const Vec2 xp = x - Vec2{0, h};
    const float dd = xp.distance(c);
    if (dd > 100) return c + (x - c).normalized() * 60;
    std::vector<Vec2> steps;
    if (dd < 1) {
        steps = {c + Vec2{50, 0}, c + Vec2{-50, 0}, c + Vec2{0, -50}};
    } else {
        const Vec2 mid = (c + xp) * 0.5f;
        const Vec2 perp = Vec2{-(xp - c).y, (xp - c).x} / dd;
        const float half = std::sqrt(std::max(0.0f, 2500 - dd * dd / 4));
        steps = {mid + perp * half, mid - perp * half};
    }
    std::optional<Vec2> best;
    for (Vec2 q : steps) {
        const Vec2 finger = c + (q - c) * 1.2f;
        if (!onScreen(toWorld(finger), 2)) continue;
        if (!best || finger.distance(s.finger) < best->distance(s.finger)) best = finger;
    }
    return best ? *best : c + (x - c).normalized() * 60;
}

void Pilot::finishStroke(bool ok) {
    Stroke& s = stroke_.front();
    if (ok && !s.land) {
        // Parked until the line runs out.
        const int n = s.n;
        const field::Plane& fp = area_->field().plane(n);
        const auto& path = fp.path;
        float left = 0;
        Vec2 at = fp.body->position;
        for (size_t i = size_t(std::max(1, fp.pathIndex)); i < path.size(); ++i) {
            left += at.distance(path[i]);
            at = path[i];
        }
        holdEnds_[n] = now_ + left / speedOf(fp.kind);
    }
    if (!ok) retryAt_[s.n] = now_ + 0.3;
    stroke_.clear();
    framesToPlan_ = 0;
}

void Pilot::continueStroke() {
    Stroke& s = stroke_.front();
    ++s.frames;
    if (area_->field().selectedPlane() != s.n) {
        // Locked onto its runway (the rest of the drag draws nothing), or lost.
        const bool locked = s.land && area_->field().plane(s.n).state == field::PlaneState::Locked;
        up(s.finger);
        if (!locked) say("plane %d: the line ended before its runway", s.n);
        finishStroke(locked);
        return;
    }
    if (s.frames > 900) {
        up(s.finger);
        say("plane %d: gave up the line", s.n);
        finishStroke(false);
        return;
    }
    Vec2 p;
    if (s.moves < kFirstMoves) {
        // Short moves first, all within the pen's reach so it stays put: the third starts the
        // plane, and a line locked with fewer than six points before the runway never lands.
        const Vec2 dir = (s.route[1] - s.route[0]).normalized();
        p = s.finger + dir * 4;
    } else {
        if (s.land && !s.precise) {
            const field::Body& pen = area_->field().pen();
            const float h = pen.content().height * pen.scaleY;
            const Vec2 x = target_[area_->field().plane(s.n).kind];
            if ((x - Vec2{0, h}).distance(pen.position + Vec2{0, h}) <= 100) s.precise = true;
        }
        if (s.precise) {
            p = preciseFinger();
        } else {
            float step = settings_.fingerStep;
            p = s.finger;
            while (step > 0 && s.next < s.route.size()) {
                const float d = p.distance(s.route[s.next]);
                if (d <= step) {
                    p = s.route[s.next++];
                    step -= d;
                } else {
                    p = p + (s.route[s.next] - p).normalized() * step;
                    step = 0;
                }
            }
            if (s.next >= s.route.size() && p == s.finger) {
                if (s.land) {
                    s.precise = true;
                    p = preciseFinger();
                } else {
                    up(s.finger);
                    finishStroke(true);
                    return;
                }
            }
        }
    }
    move(p);
    s.finger = p;
    ++s.moves;
}

// ---- The level ----

void Pilot::measureBusy(double dt, double& onScreenSum) {
    const Play_area& a = *area_;
    // The autopilot's screen is the design's 640 x 1136: the game layer's space is the screen's.
    const eng::Rect screen{0, 0, 640, 1136};
    const field::Field& f = a.field();
    const int last = std::min({f.spawnedCount(), a.planeTotal(), Play_area::kPlaneSlots - 1});
    int on = 0;
    bool warned = false;
    for (int n = 1; n <= last; ++n) {
        const field::Plane& p = f.plane(n);
        if (!p.body || p.state == field::PlaneState::Landed) continue;
        if (!screen.containsPoint(p.body->position)) continue;
        ++on;
        if (p.marker && p.marker->visible) warned = true;
    }
    outcome_.peakOnScreen = std::max(outcome_.peakOnScreen, on);
    onScreenSum += on;
    if (warned) outcome_.nearMissSeconds += dt;
}

LevelOutcome Pilot::play(Play_area* area, int level) {
    area_ = area;
    inPlay_ = true;
    planes_.clear();
    holdEnds_.clear();
    retryAt_.clear();
    stroke_.clear();
    framesToPlan_ = 0;
    outcome_ = LevelOutcome{};
    outcome_.level = level;
    outcome_.total = area->planeTotal();

    const FieldView& view = area->view();
    for (int k = 1; k <= area->runwayCount() && k <= 3; ++k) {
        target_[k] = view.runwayDots[k][0] ? view.runwayDots[k][0]->position() : Vec2{};
        guide_[k].clear();
        for (int j = 1; j <= view.guideDotCount[k]; ++j)
            if (eng::Sprite* dot = view.runwayDots[k][j])
                guide_[k].push_back(toField(view.runways[k]->convertToWorldSpace(dot->position())));
        approach_[k] = guide_[k].size() > 1 ? (guide_[k].back() - guide_[k].front()).normalized() : Vec2{};
    }

    const double begin = now_;
    double onScreenSum = 0;
    long framesPlayed = 0;
    while (!area->resultPopup.open) {
        if (now_ - begin > settings_.timeLimit) {
            outcome_.timedOut = true;
            if (!stroke_.empty()) {
                up(stroke_.front().finger);
                stroke_.clear();
            }
            break;
        }
        if (settings_.verbose && (frame_ % 60 == 0 || settings_.everyFrame)) {
            std::string line;
            const field::Field& f = area->field();
            const int last = std::min(f.spawnedCount(), std::min(area->planeTotal(), Play_area::kPlaneSlots - 1));
            for (int n = 1; n <= last; ++n) {
                const field::Plane& fp = f.plane(n);
                if (!fp.body || fp.state == field::PlaneState::Landed) continue;
                char buf[96];
                // number:kind state (x,y) rotation, then the path point it flies to / points,
                // with * when the line is one the pilot drew.
                std::snprintf(buf, sizeof buf, " %d:k%d s%d (%.0f,%.0f) r%.0f %d/%zu%s", n, fp.kind,
                              int(fp.state), double(fp.body->position.x), double(fp.body->position.y),
                              double(fp.body->rotation), fp.pathIndex, fp.path.size(), fp.line.serial ? "*" : "");
                line += buf;
            }
            say("landed %d, spawned %d:%s", area->landedCount(), f.spawnedCount(), line.c_str());
        }
        if (!stroke_.empty()) {
            continueStroke();
        } else if (paceForQuiet(); area->resultPopup.open) {
            break;  // the tap's frame ended the level
        } else if (--framesToPlan_ <= 0) {
            decide();
            framesToPlan_ = 3;
        }
        const double before = now_;
        frame();
        measureBusy(now_ - before, onScreenSum);
        ++framesPlayed;
    }
    outcome_.meanOnScreen = framesPlayed ? onScreenSum / double(framesPlayed) : 0;
    inPlay_ = false;
    outcome_.seconds = now_ - begin;  // of the field's time
    outcome_.landed = area->landedCount();
    const bool completed = area->resultPopup.labels[0] && area->resultPopup.labels[0]->string() == "COMPLETED";
    outcome_.won = area->resultPopup.open && completed;
    if (outcome_.timedOut) {
        outcome_.note = "not finished in " + std::to_string(int(settings_.timeLimit)) + " s";
    } else if (!outcome_.won) {
        // The field froze at the crash: name the pair the game's own test caught (both in the
        // field, both warning, crash boxes meeting).
        const int last = std::min(area->planeTotal(), Play_area::kPlaneSlots - 1);
        const field::Field& f = area->field();
        const eng::Rect field = play::overlap(play::warningField(1, 1), {0, 0, 640, 1136});
        char buf[160] = "crash";
        bool named = false;
        for (int i = 1; i <= last && !named; ++i)
            for (int j = i + 1; j <= last && !named; ++j) {
                const field::Plane &a = f.plane(i), &b = f.plane(j);
                if (!a.body || !b.body || a.state >= field::PlaneState::Landing || b.state >= field::PlaneState::Landing)
                    continue;
                if (!a.marker || !b.marker || !a.marker->visible || !b.marker->visible) continue;
                const Vec2 pa = a.body->position, pb = b.body->position;
                if (!play::countsForWarnings(play::footprint(pa, a.body->content(), a.body->scaleX, a.body->scaleY), field) ||
                    !play::countsForWarnings(play::footprint(pb, b.body->content(), b.body->scaleX, b.body->scaleY), field))
                    continue;
                const eng::Rect ca = play::proximityRect(pa, a.body->content(), play::kCrashFactor);
                const eng::Rect cb = play::proximityRect(pb, b.body->content(), play::kCrashFactor);
                if (!ca.intersects(cb)) continue;
                named = true;
                std::snprintf(buf, sizeof buf, "crash of planes %d (kind %d) and %d (kind %d) at (%.0f, %.0f)", i,
                              a.kind, j, b.kind, double(pa.x + pb.x) / 2, double(pa.y + pb.y) / 2);
            }
        outcome_.note = buf;
    }
    area_ = nullptr;
    return outcome_;
}

}  // namespace autopilot
