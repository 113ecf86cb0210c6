#include "gameplay/Play_guidance.h"

#include <algorithm>
#include <cmath>

#include "action/Action.h"
#include "app/Director.h"
#include "base/TextNumber.h"
#include "gameplay/Play_area.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "storage/PreferenceStore.h"

using namespace eng;

namespace {

// Draw order in the game layer: planes are at 2, the landing burst at 10, the pen at 500.
constexpr int kZMarker = 60, kZHud = 80, kZFeedback = 85, kZHand = 90;
/// A marker appears this long after its plane is made, so a plane does not flash one as it spawns.
constexpr float kMarkerDelay = 0.3f;
constexpr float kMarkerScale = 0.8f;
/// Arrival_Marker_%d.png is this many points square.
constexpr float kMarkerSide = 84;
constexpr int kCounterPopTag = 7401;
/// A cloud right over a runway target lets this much of itself show.
constexpr float kThinCloudOpacity = 105;
/// One stroke of the hand: show, trace, hide, rest.
constexpr float kStrokeSeconds = 2.6f;
// The stroke's actions add up to 0.2 + 1.3 + 0.15 + 0.3 = 1.95 s, so the hand rests 0.65 s before
// the next stroke. A longer trace has to stay within kStrokeSeconds, or the next stroke cuts it
// off.
constexpr float kTraceSeconds = 1.3f;

/// Where the segment a -> b first touches r, as a fraction of its length; -1 when it never does.
float entryFraction(Vec2 a, Vec2 b, const Rect& r) {
    float t0 = 0, t1 = 1;
    const Vec2 d = b - a;
    // Each call clips the segment against one side of r: p < 0 means it heads inwards and may
    // raise t0, p > 0 outwards and may lower t1. With p == 0 it runs parallel to that side and
    // only passes if it is not outside it. From (-100, 50) to (100, 50) with r spanning 0..100
    // both ways, the left side gives t0 = 100 / 200 = 0.5, the point (0, 50).
    auto clip = [&](float p, float q) {
        if (p == 0) return q >= 0;
        const float t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    // A start already inside r leaves t0 at 0, so callers must test for t >= 0, not t > 0.
    if (clip(-d.x, a.x - r.minX()) && clip(d.x, r.maxX() - a.x) && clip(-d.y, a.y - r.minY()) &&
        clip(d.y, r.maxY() - a.y))
        return t0;
    return -1;
}

// Negative amounts shrink the box instead; the tutorial's reach and the markers' inner area are
// made that way.
Rect inflate(const Rect& r, float dx, float dy) {
    return {r.minX() - dx, r.minY() - dy, r.size.width + 2 * dx, r.size.height + 2 * dy};
}

/// The box of a node of one parent carried into another node's space.
Rect boxIn(const Node* into, const Node* node) {
    const Rect b = node->boundingBox();
    const Node* from = node->parent();
    // Without a parent there is nothing to convert from, and a direct child of the target space is
    // already measured in it.
    if (!from || from == into) return b;
    // Two opposite corners are enough for parents that are shifted, scaled or mirrored; the min
    // and fabs below put mirrored corners back in order. A rotated parent would need all four
    // corners.
    const Vec2 lo = into->convertToNodeSpace(from->convertToWorldSpace(b.origin));
    const Vec2 hi = into->convertToNodeSpace(from->convertToWorldSpace({b.maxX(), b.maxY()}));
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

Label* landingPlus() {
    auto* plus = Label::createWithTTF("+1", "Fredoka One.ttf", 48);
    plus->setName("Landing_Plus");
    plus->setEffects(Play_guidance::overFieldText());
    return plus;
}

}  // namespace

TextEffects Play_guidance::overFieldText() {
    TextEffects fx;
    fx.outline = 3;
    fx.outlineColor = {52, 34, 24, 220};
    fx.shadow = {0, 3};
    fx.shadowColor = {0, 0, 0, 110};
    return fx;
}

bool Play_guidance::firstLandingDone() { return PreferenceStore::instance().getBool(keys::isFirstLandingDone); }

Play_guidance::Play_guidance(Play_area* area) : area_(area) {
    setClassName("Play_guidance");
    setName(kNodeName);
}

Play_guidance* Play_guidance::attach(Play_area* area) {
    if (!area || !area->gameLayer) return nullptr;
    auto* g = new Play_guidance(area);
    area->gameLayer->addChild(g, kZMarker);
    g->styleHud();
    // The first landing's frame opened the font at the "+1"'s size and drew its rim: half a
    // millisecond, more than any other landing.
    Label* plus = landingPlus();
    plus->rasteriseAhead();
    g->plusAhead_ = plus;
    g->startTutorial();
    g->scheduleUpdate();
    return g;
}

Play_guidance* Play_guidance::of(Play_area* area) {
    if (!area || !area->gameLayer) return nullptr;
    return dynamic_cast<Play_guidance*>(area->gameLayer->getChildByName(kNodeName));
}

void Play_guidance::styleHud() {
    // Above the clouds and the planes, with a rim that reads over white.
    for (Label* l : {area_->levelLabel, area_->counterLabel, area_->coinLabel}) {
        if (!l) continue;
        l->setEffects(overFieldText());
        l->setLocalZOrder(kZHud);
    }
    if (area_->coinIcon) area_->coinIcon->setLocalZOrder(kZHud);
}

// ---- The first-play hand ---------------------------------------------------------------------

void Play_guidance::startTutorial() {
    // When this returns early hand_ stays null, and that alone switches off the strokes, the trail
    // and the tutorial's ending.
    if (Which_Level != 1 || firstLandingDone()) return;
    const float s = layout::scale();
    hand_ = Sprite::create("Tutorial_Hand.png");
    hand_->setName("Tutorial_Hand");
    hand_->setAnchorPoint({0.35f, 0.95f});  // the fingertip
    hand_->setScale(0.9f * s);
    hand_->setOpacity(0);
    // Orders inside this node are written relative to its own kZMarker: the hand gets 90 - 60 =
    // 30, over its trail dots at 29 and the text at 20.
    addChild(hand_, kZHand - kZMarker);

    tutorialText_ = Label::createWithTTF("Drag each plane to its runway", "Fredoka One.ttf", 34);
    tutorialText_->setName("Tutorial_Text");
    tutorialText_->setEffects(overFieldText());
    const Vec2 counter = area_->counterLabel ? area_->counterLabel->position() : Vec2{320, 975};
    tutorialText_->setPosition(320 * layout::rx(), counter.y - 75 * layout::ry());
    addChild(tutorialText_, kZHud - kZMarker);
    tutorialText_->runAction(repeatForever(sequence(scaleTo(0.6f, 1.04f), scaleTo(0.6f, 1.0f))));

    schedule("Tutorial_Stroke", [this](float) { tutorialStroke(); }, kStrokeSeconds, kRepeatForever, 0.2f);
}

void Play_guidance::tutorialStroke() {
    if (!hand_) return;
    Play_area& a = *area_;
    // A plane well inside the screen, where the player's finger can reach it.
    const Rect reach = inflate(screenRect(), -50 * layout::scale(), -50 * layout::scale());
    int n = 0;
    const int last = std::min(a.field().spawnedCount(), Play_area::kPlaneSlots - 1);
    for (int i = 1; i <= last && !n; ++i) {
        Sprite* p = a.planeSprite(i);
        if (p && a.field().plane(i).state == field::PlaneState::Free && p->scaleX() > 0.5f && a.field().selectedPlane() != i &&
            reach.containsPoint(p->position()))
            n = i;
    }
    if (!n) return;  // nothing in the field yet: try at the next stroke
    const int k = a.planeSprite(n)->tag();
    Sprite* target = (k >= 1 && k < Play_area::kRunwaySlots) ? a.view().runwayDots[k][0] : nullptr;
    if (!target) return;

    handRunway_ = k;
    const float s = layout::scale();
    const Vec2 from = a.planeSprite(n)->position(), to = target->position();
    hand_->stopAllActions();
    hand_->setPosition(from);
    hand_->setOpacity(0);
    hand_->setScale(0.9f * s);
    hand_->runAction(sequence(spawn(fadeIn(0.2f), scaleTo(0.2f, 0.78f * s)), callFunc([this, from] {
                                  handTracing_ = true;
                                  lastTrailDot_ = from;
                              }),
                              easeInOut(moveTo(kTraceSeconds, to), 2.0f), callFunc([this] { handTracing_ = false; }),
                              scaleTo(0.15f, 0.9f * s), fadeOut(0.3f)));
}

void Play_guidance::dropTrailDot() {
    const Vec2 at = hand_->position();
    const float step = 28 * layout::scale();
    while (lastTrailDot_.distance(at) >= step) {
        lastTrailDot_ = lastTrailDot_ + (at - lastTrailDot_).normalized() * step;
        auto* dot = Sprite::create("DOT.png");
        dot->setName("Tutorial_Trail");
        dot->setPosition(lastTrailDot_);
        dot->setColor(area_->view().runwayColors[handRunway_]);
        dot->setScale(0.3f * layout::scale());
        addChild(dot, kZHand - kZMarker - 1);
        dot->runAction(sequence(delay(0.6f), fadeOut(0.5f), removeSelf()));
    }
}

void Play_guidance::endTutorial() {
    unschedule("Tutorial_Stroke");
    // Stopping the hand's actions below also drops the callback that would have cleared this flag.
    handTracing_ = false;
    for (Node* n : {static_cast<Node*>(hand_), static_cast<Node*>(tutorialText_)}) {
        if (!n) continue;
        n->stopAllActions();
        n->runAction(sequence(fadeOut(0.25f), removeSelf()));
    }
    // The sprites fade out and remove themselves later, so the pointers are dropped now and
    // nothing here touches them again.
    hand_ = nullptr;
    tutorialText_ = nullptr;
}

// ---- Landing feedback -----------------------------------------------------------------------

void Play_guidance::onLanding(int n, int k) {
    Play_area& a = *area_;
    if (k >= 1 && k < Play_area::kRunwaySlots && a.view().runways[k]) {
        Label* plus = landingPlus();
        const Color3B c = a.view().runwayColors[k];
        // The runway's colour, lifted towards white so even the red reads on the dark rim.
        plus->setColor({uint8_t((c.r + 255) / 2), uint8_t((c.g + 255) / 2), uint8_t((c.b + 255) / 2)});
        // Where the plane touched down (the landing burst is put there), else the runway's middle.
        const Vec2 at = a.landingBurst ? a.landingBurst->position() : a.view().runways[k]->position();
        plus->setPosition(at + Vec2{0, 30 * layout::ry()});
        plus->setScale(0.6f);
        addChild(plus, kZFeedback - kZMarker);
        plus->runAction(sequence(spawn(moveBy(0.9f, {0, 120 * layout::ry()}),
                                       sequence(scaleTo(0.12f, 1.25f), scaleTo(0.12f, 1.0f)),
                                       sequence(delay(0.45f), fadeOut(0.45f))),
                                 removeSelf()));
    }
    if (Label* counter = a.counterLabel) {
        counter->stopActionByTag(kCounterPopTag);
        counter->setScale(1.0f);
        auto pop = sequence(scaleTo(0.08f, 1.35f), scaleTo(0.16f, 1.0f));
        pop->setTag(kCounterPopTag);
        counter->runAction(std::move(pop));
    }
    if (n >= 1 && n < kMarkerSlots && markers_[n]) markers_[n]->setVisible(false);

    if (!firstLandingDone()) {
        prefs::Batch batch;
        prefs::storeBool(keys::isFirstLandingDone, true);
    }
    if (hand_) endTutorial();
}

// ---- Arrival markers and near-miss rings -----------------------------------------------------

void Play_guidance::addNearMissRing(int n) {
    Sprite* marker = area_->warningSprite(n);
    if (!marker || ringAdded_[n]) return;
    ringAdded_[n] = true;
    // The red glow alone is lost to red-green colour blindness; a dashed black-and-white ring
    // that beats is seen by everyone.
    auto* ring = Sprite::create("Near_Miss_Ring.png");
    ring->setName("Near_Miss_Ring");
    ring->setCascadeOpacity(false);
    ring->setPosition(marker->contentSize().width / 2, marker->contentSize().height / 2);
    ring->setScale(0.4f);
    marker->addChild(ring, 1);
    ring->runAction(repeatForever(sequence(scaleTo(0.2f, 0.47f), scaleTo(0.2f, 0.4f))));
    ring->runAction(repeatForever(rotateBy(2.0f, 360.0f)));
}

Rect Play_guidance::screenRect() const {
    const Size vs = Director::instance().visibleSize();
    const Vec2 o = Director::instance().visibleOrigin();
    const Vec2 lo = convertToNodeSpace(o), hi = convertToNodeSpace(o + Vec2{vs.width, vs.height});
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

void Play_guidance::updateMarkers(float dt) {
    Play_area& a = *area_;
    const Rect screen = screenRect();
    const float s = layout::scale();
    // The box a marker may take at any heading and at the top of its beat: markers this far
    // apart never cover one another.
    const float side = kMarkerSide * kMarkerScale * s;
    const float step = side * 1.12f * 1.4143f + 2;
    const float half = step / 2;

    // What the markers keep clear of: the level's name, the counter, the coins, the pause and
    // fast-forward buttons (the button's place when it is not on the screen).
    std::vector<Rect> hud;
    for (Node* n : {static_cast<Node*>(a.levelLabel), static_cast<Node*>(a.counterLabel),
                    static_cast<Node*>(a.coinLabel), static_cast<Node*>(a.coinIcon),
                    static_cast<Node*>(a.pauseButton)})
        if (n) hud.push_back(inflate(boxIn(this, n), half, half));
    {
        const Rect& ff = layout::kFastForwardRect;
        const Vec2 lo = convertToNodeSpace(a.convertToWorldSpace(layout::topBarPoint(ff.minX(), ff.minY())));
        const Vec2 hi = convertToNodeSpace(a.convertToWorldSpace(layout::topBarPoint(ff.maxX(), ff.maxY())));
        hud.push_back(inflate({std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x),
                               std::fabs(hi.y - lo.y)},
                              half, half));
    }

    struct Wanted {
        int n;
        Vec2 spot;      ///< where the plane will come onto the screen, pulled inside it
        Vec2 plane;
        float distance; ///< how far the plane still has to fly to get there
    };
    std::vector<Wanted> wanted;
    // Planes past the level's total never come in: they get no marker.
    const int last = std::min({a.field().spawnedCount(), a.planeTotal(), kMarkerSlots - 1});
    for (int n = 1; n < kMarkerSlots; ++n) {
        Sprite* plane = n <= last ? a.planeSprite(n) : nullptr;
        // A plane made by this frame's spawner shows from the next frame, as it comes in.
        if (plane && a.field().plane(n).bornStep == a.field().steps()) plane = nullptr;
        if (!plane) {
            if (markers_[n]) markers_[n]->setVisible(false);
            continue;
        }
        addNearMissRing(n);
        planeAge_[n] += dt;
        const bool waiting = a.field().plane(n).state != field::PlaneState::Landed && plane->scaleX() > 0.5f &&
                             planeAge_[n] >= kMarkerDelay && !plane->boundingBox().intersects(screen);
        if (!waiting) {
            if (markers_[n]) markers_[n]->setVisible(false);
            continue;
        }
        // Where the plane's box will first touch the screen: along its path, else straight on,
        // else the nearest point of the edge.
        const Size ps = plane->boundingBox().size;
        const Rect zone = inflate(screen, ps.width / 2, ps.height / 2);
        const Vec2 at = plane->position();
        Vec2 from = at, entry = at;
        bool found = false;
        const auto& path = a.field().plane(n).path;
        for (size_t i = size_t(std::max(a.field().plane(n).pathIndex, 0)); i < path.size() && !found; ++i) {
            const float t = entryFraction(from, path[i], zone);
            if (t >= 0) {
                entry = from + (path[i] - from) * t;
                found = true;
            }
            from = path[i];
        }
        if (!found) {
            const float r = degToRad(plane->rotation());
            const Vec2 ahead = from + Vec2{std::sin(r), std::cos(r)} * 4000.0f;
            const float t = entryFraction(from, ahead, zone);
            if (t >= 0) entry = from + (ahead - from) * t;
        }
        const Rect inner = inflate(screen, -(half + 2), -(half + 2));
        const Vec2 p{std::clamp(entry.x, inner.minX(), inner.maxX()), std::clamp(entry.y, inner.minY(), inner.maxY())};
        wanted.push_back({n, p, at, at.distance(entry)});
    }

    // Nearest first: the plane that comes soonest gets its own spot, the others stack beside it
    // along the edge, then in rows further in.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& x, const Wanted& y) { return x.distance < y.distance; });
    const Rect inner = inflate(screen, -(half + 2), -(half + 2));
    std::vector<Vec2> placed;
    auto freeAt = [&](Vec2 q) {
        if (!inner.containsPoint(q)) return false;
        for (const Rect& r : hud)
            if (r.containsPoint(q)) return false;
        for (const Vec2& o : placed)
            if (std::max(std::fabs(o.x - q.x), std::fabs(o.y - q.y)) < step) return false;
        return true;
    };
    for (const Wanted& w : wanted) {
        // Along the edge the spot lies on, and inward from it.
        const float dl = w.spot.x - inner.minX(), dr = inner.maxX() - w.spot.x;
        const float db = w.spot.y - inner.minY(), du = inner.maxY() - w.spot.y;
        const float nearest = std::min({dl, dr, db, du});
        Vec2 along{1, 0}, inward{0, -1};
        if (nearest == db) inward = {0, 1};
        else if (nearest == dl) along = {0, 1}, inward = {1, 0};
        else if (nearest == dr) along = {0, 1}, inward = {-1, 0};
        Vec2 at = w.spot;
        bool ok = freeAt(at);
        for (int row = 0; row < 8 && !ok; ++row)
            for (int k = 0; k <= 12 && !ok; ++k)
                for (int sign : {1, -1}) {
                    if (k == 0 && sign < 0) continue;
                    const Vec2 q = w.spot + along * (float(sign * k) * step) + inward * (float(row) * step);
                    if (freeAt(q)) {
                        at = q;
                        ok = true;
                        break;
                    }
                }
        placed.push_back(at);

        const int n = w.n;
        Sprite*& marker = markers_[n];
        if (!marker) {
            const int k = a.field().plane(n).kind;
            marker = Sprite::create(eng::textnum::numbered("Arrival_Marker_%d.png", std::clamp(k, 1, 3)));
            marker->setName("Arrival_Marker");
            addChild(marker, 0);
        }
        marker->setVisible(ok);
        marker->setPosition(at);
        // The chevron points at the plane that is coming.
        const Vec2 toPlane = w.plane - at;
        marker->setRotation(std::atan2(toPlane.x, toPlane.y) * 57.29578f);

        // The closer the plane, the faster the beat.
        const float distance = w.distance / std::max(s, 0.01f);
        const float hz = std::clamp(1.2f + 3.8f * (1.0f - distance / 600.0f), 1.2f, 5.0f);
        pulsePhase_[n] = std::fmod(pulsePhase_[n] + dt * hz, 1.0f);
        const float beat = std::sin(pulsePhase_[n] * 6.2831853f);
        marker->setScale(kMarkerScale * s * (1.0f + 0.12f * beat));
        marker->setOpacity(uint8_t(std::lround(215 + 40 * beat)));
    }
}

// ---- Clouds over runway targets --------------------------------------------------------------

void Play_guidance::thinClouds() {
    Play_area& a = *area_;
    if (!a.gameLayer) return;
    std::vector<Vec2> targets;
    for (int k = 1; k <= a.runwayCount() && k < Play_area::kRunwaySlots; ++k)
        if (Sprite* t = a.view().runwayDots[k][0]) targets.push_back(t->position());
    for (Node* c : a.gameLayer->children()) {
        if (c->tag() != FieldView::kTagCloud) continue;
        // Clouds stay over the field, but one that passes over a target thins out as it comes
        // near, so the player still sees where to draw to.
        const Rect b = c->boundingBox();
        const Vec2 mid{b.midX(), b.midY()};
        float cover = 0;
        for (const Vec2& t : targets) {
            const float d = std::max(std::fabs(t.x - mid.x) / (b.size.width / 2 + 20),
                                     std::fabs(t.y - mid.y) / (b.size.height / 2 + 20));
            cover = std::max(cover, std::clamp((1.0f - d) / 0.4f, 0.0f, 1.0f));
        }
        c->setOpacity(uint8_t(std::lround(255 - cover * (255 - kThinCloudOpacity))));
    }
}

void Play_guidance::update(float dt) {
    if (hand_) {
        hand_->setVisible(area_->field().selectedPlane() == 0);
        if (handTracing_) dropTrailDot();
    }
    updateMarkers(dt);
    thinClouds();
}
