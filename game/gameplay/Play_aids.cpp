#include "gameplay/Play_aids.h"

#include <algorithm>
#include <cmath>

#include "action/Action.h"
#include "audio/Audio.h"
#include "base/TextNumber.h"
#include "gameplay/Play_area.h"
#include "field/PlayRules.h"
#include "scene/Sprite.h"
#include "shell/Layout.h"

using namespace eng;

namespace {

// In the game layer: the ground aids over the runways, lines and clouds (0) and under the
// planes (2); the markers over the planes, under the arrival markers and the HUD (60, 80).
constexpr int kZGround = 1, kZMarkers = 55;
/// Landing_Zone_%d.png frames its middle 32 of 64 points: the lock box.
constexpr float kZoneBoxSide = 32;
constexpr float kMarkerScale = 0.8f;
/// The glow's size around the zone at rest, in zone sizes.
constexpr float kRestingGlow = 2.4f;
/// The marker floats this far above its plane's centre, upright whatever the plane's heading.
constexpr float kMarkerLift = 58;
/// A marker stays this long after its meeting is no longer predicted, so it does not flicker at
/// the edge of the look-ahead.
constexpr float kMarkerHold = 0.15f;
/// Lines are looked at with their points at least this far apart.
constexpr float kCrossStep = 12;
constexpr size_t kMaxCrossMarks = 12;

}  // namespace

Play_aids::Play_aids(Play_area* area) : area_(area) {
    setClassName("Play_aids");
    setName(kNodeName);
    for (float& m : meetIn_) m = -1;
}

Play_aids* Play_aids::attach(Play_area* area) {
    if (!area || !area->gameLayer) return nullptr;
    auto* aids = new Play_aids(area);
    area->gameLayer->addChild(aids, kZMarkers);
    aids->ground_ = Node::create();
    aids->ground_->setName("Play_aids_Ground");
    area->gameLayer->addChild(aids->ground_, kZGround);
    aids->buildZones();
    aids->scheduleUpdate();
    return aids;
}

Play_aids* Play_aids::of(Play_area* area) {
    if (!area || !area->gameLayer) return nullptr;
    return dynamic_cast<Play_aids*>(area->gameLayer->getChildByName(kNodeName));
}

// ---- Landing zones -------------------------------------------------------------------------------

void Play_aids::buildZones() {
    for (int r = 1; r <= std::min(area_->runwayCount(), 3); ++r) {
        Sprite* target = area_->view().runwayDots[r][0];
        if (!target) continue;
        // Framed exactly on the box the lock test uses, whatever the screen's ratios.
        const Rect box = target->boundingBox();
        const Vec2 at{box.midX(), box.midY()};
        auto* glow = Sprite::create("Landing_Zone_Glow.png");
        glow->setPosition(at);
        // The runway's colour lifted towards white: a light over the tarmac, not a stain on it.
        const Color3B c = area_->view().runwayColors[r];
        glow->setColor({uint8_t((c.r + 255) / 2), uint8_t((c.g + 255) / 2), uint8_t((c.b + 255) / 2)});
        glow->setOpacity(150);
        glow->setScale(box.size.width / kZoneBoxSide * kRestingGlow, box.size.height / kZoneBoxSide * kRestingGlow);
        ground_->addChild(glow, 0);
        glows_[r] = glow;
        auto* zone = Sprite::create(eng::textnum::numbered("Landing_Zone_%d.png", r));
        zone->setName(kZoneName);
        zone->setTag(r);
        zone->setPosition(at);
        zone->setScale(box.size.width / kZoneBoxSide, box.size.height / kZoneBoxSide);
        ground_->addChild(zone, 1);
        zones_[r] = zone;
    }
}

void Play_aids::updateZones(float dt) {
    const int s = area_->field().selectedPlane();
    const int drawing = s > 0 && s < kSlots && area_->field().plane(s).body ? area_->field().plane(s).kind : 0;
    glowPhase_ = std::fmod(glowPhase_ + dt * 2.2f, 1.0f);
    const float beat = 0.5f + 0.5f * std::sin(glowPhase_ * 6.2831853f);
    for (int r = 1; r <= 3; ++r) {
        if (!glows_[r] || !zones_[r]) continue;
        Sprite* target = area_->view().runwayDots[r][0];
        const Rect box = target->boundingBox();
        const float bx = box.size.width / kZoneBoxSide, by = box.size.height / kZoneBoxSide;
        if (r == drawing) {
            // Breathing while a plane of its colour is being drawn: aim here.
            glows_[r]->setScale(bx * (3.0f + 1.2f * beat), by * (3.0f + 1.2f * beat));
            glows_[r]->setOpacity(uint8_t(std::lround(190 + 65 * beat)));
        } else {
            glows_[r]->setScale(bx * kRestingGlow, by * kRestingGlow);
            glows_[r]->setOpacity(150);
        }
    }
}

void Play_aids::onLock(int n, int k) {
    (void)n;
    if (k < 1 || k > 3 || !zones_[k]) return;
    Audio::instance().playEffect("line_snap.mp3");
    Sprite* zone = zones_[k];
    const Vec2 base{zone->scaleX(), zone->scaleY()};
    zone->stopAllActions();
    zone->setScale(base.x, base.y);
    zone->runAction(sequence(scaleTo(0.08f, base.x * 1.5f, base.y * 1.5f), scaleTo(0.18f, base.x, base.y)));
    auto* flash = Sprite::create("Snap_Flash.png");
    flash->setName("Snap_Flash");
    flash->setPosition(zone->position());
    const Color3B c = area_->view().runwayColors[k];
    // The runway's colour, lightened so the burst reads as light.
    flash->setColor({uint8_t((c.r + 255 * 2) / 3), uint8_t((c.g + 255 * 2) / 3), uint8_t((c.b + 255 * 2) / 3)});
    const float s = layout::scale();
    flash->setScale(0.35f * s);
    ground_->addChild(flash, 2);
    flash->runAction(sequence(spawn(scaleTo(0.35f, 1.2f * s), fadeOut(0.35f)), removeSelf()));
}

// ---- Conflicts ----------------------------------------------------------------------------------

std::vector<play::Course> Play_aids::courses(std::vector<int>* numbers) const {
    std::vector<play::Course> out;
    const Play_area& a = *area_;
    const field::Field& f = a.field();
    const int last = std::min(a.planeTotal(), kSlots - 1);
    for (int n = 1; n <= last; ++n) {
        const field::Plane& p = f.plane(n);
        // Only planes that can crash: with their marker, not landing or landed; a plane the
        // spawner made after the pass waits for the next frame.
        if (!p.body || !p.marker || p.state == field::PlaneState::Landing || p.state == field::PlaneState::Landed) continue;
        if (p.bornStep == f.steps()) continue;
        const field::Body& s = *p.body;
        if (s.scaleX <= 0.5f) continue;
        const int k = p.kind;
        play::Course c;
        c.position = s.position;
        c.speed = 1.0f / play::secondsPerUnit(k);
        c.box = play::proximityRect({0, 0}, s.content(), play::kCrashFactor);
        const bool flying = p.flying() && !p.waitingForLine;
        if (flying) {
            const int count = int(p.path.size());
            int end = count;
            if (p.state == field::PlaneState::Locked) {
                // Its landing starts on the leg towards this point: it is safe from the one before.
                const int landing = count - (a.view().guideDotCount[k] + play::kLandingLead);
                end = std::max(p.pathIndex + 1, landing);
                c.landsAtEnd = true;
            }
            end = std::min(end, count);
            for (int i = std::max(p.pathIndex, 0); i < end; ++i) c.ahead.push_back(p.path[size_t(i)]);
            if (!c.landsAtEnd && !c.ahead.empty()) {
                // At the end of its line it flies on by itself along its last heading.
                const Vec2 from = c.ahead.size() >= 2 ? c.ahead[c.ahead.size() - 2] : c.position;
                const Vec2 to = c.ahead.back();
                if (p.line.serial) {
                    float heading = play::angleOfTwoVectors(from, to) + 90;
                    heading = std::fmod(std::fmod(heading, 360.0f) + 360.0f, 360.0f);
                    c.beyond = play::autoPathDirection(int(heading)).normalized();
                } else {
                    c.beyond = (to - from).normalized();
                }
            }
        }
        out.push_back(std::move(c));
        if (numbers) numbers->push_back(n);
    }
    return out;
}

Sprite* Play_aids::markerFor(int n) {
    Sprite*& m = markers_[n];
    if (!m) {
        m = Sprite::create("Conflict_Marker.png");
        m->setName(kMarkerName);
        m->setTag(n);
        m->setVisible(false);
        addChild(m, 0);
    }
    return m;
}

void Play_aids::updateConflicts(float dt) {
    std::vector<int> numbers;
    const std::vector<play::Course> cs = courses(&numbers);
    const float pace = area_->fastForwardOn() ? 2.0f : 1.0f;
    // The player's two seconds: at double speed the look-ahead covers twice the flight.
    const Rect field = play::fieldRect(layout::rx(), layout::ry());
    const std::vector<play::Conflict> found = play::predictConflicts(cs, field, play::kConflictHorizon * pace);

    float meet[kSlots];
    std::fill(std::begin(meet), std::end(meet), -1.0f);
    for (const play::Conflict& c : found) {
        for (int idx : {c.a, c.b}) {
            const int n = numbers[size_t(idx)];
            if (meet[n] < 0 || c.time < meet[n]) meet[n] = c.time;
        }
    }

    const float s = layout::scale();
    float soonest = -1;
    markerPhase_ += dt;
    for (int n = 1; n < kSlots; ++n) {
        if (meet[n] >= 0) {
            meetIn_[n] = meet[n] / pace;
            hold_[n] = kMarkerHold;
        } else if (meetIn_[n] >= 0) {
            hold_[n] -= dt;
            if (hold_[n] <= 0) meetIn_[n] = -1;
        }
        Sprite* plane = area_->planeSprite(n);
        const field::PlaneState state = area_->field().plane(n).state;
        const bool on = meetIn_[n] >= 0 && plane && state != field::PlaneState::Landing && state != field::PlaneState::Landed;
        if (!on) {
            if (markers_[n]) markers_[n]->setVisible(false);
            continue;
        }
        if (soonest < 0 || meetIn_[n] < soonest) soonest = meetIn_[n];
        Sprite* m = markerFor(n);
        m->setVisible(true);
        m->setPosition(plane->position() + Vec2{0, kMarkerLift * s});
        // The beat quickens as the meeting nears.
        const float closeness = 1.0f - std::clamp(meetIn_[n] / play::kConflictHorizon, 0.0f, 1.0f);
        const float hz = 2.0f + 5.0f * closeness;
        const float beat = std::sin(markerPhase_ * hz * 6.2831853f);
        m->setScale(kMarkerScale * s * (1.0f + 0.14f * beat));
        m->setOpacity(uint8_t(std::lround(220 + 35 * beat)));
    }

    if (soonest < 0) {
        pingWait_ = 0;  // the next conflict pings at once
        return;
    }
    pingWait_ -= dt;
    if (pingWait_ <= 0) {
        Audio::instance().playEffect("conflict_ping.mp3");
        pingWait_ = play::conflictPingInterval(soonest);
    }
}

std::vector<std::vector<Vec2>> Play_aids::drawnLines() const {
    std::vector<std::vector<Vec2>> lines;
    const Play_area& a = *area_;
    const int last = std::min(a.planeTotal(), kSlots - 1);
    for (int n = 1; n <= last; ++n) {
        const field::Plane& p = a.field().plane(n);
        if (!p.body || !p.line.serial || p.state == field::PlaneState::Landed) continue;
        std::vector<Vec2> line{p.body->position};
        for (size_t i = size_t(std::max(p.pathIndex, 0)); i < p.path.size(); ++i)
            if (p.path[i].distance(line.back()) >= kCrossStep || i + 1 == p.path.size()) line.push_back(p.path[i]);
        if (line.size() >= 2) lines.push_back(std::move(line));
    }
    return lines;
}

void Play_aids::updateCrossings() {
    const std::vector<Vec2> at = play::lineCrossings(drawnLines(), kMaxCrossMarks);
    const float s = layout::scale();
    while (crossMarks_.size() < at.size()) {
        auto* mark = Sprite::create("Line_Cross_Mark.png");
        mark->setName(kCrossName);
        mark->setScale(0.8f * s);
        ground_->addChild(mark, 3);
        crossMarks_.push_back(mark);
    }
    for (size_t i = 0; i < crossMarks_.size(); ++i) {
        crossMarks_[i]->setVisible(i < at.size());
        if (i < at.size()) crossMarks_[i]->setPosition(at[i]);
    }
}

void Play_aids::update(float dt) {
    // A paused field stands still, and its marks with it.
    if (area_->pausePopup.open || area_->resultPopup.open) return;
    updateZones(dt);
    updateConflicts(dt);
    updateCrossings();
}
