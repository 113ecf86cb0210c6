/*
 * Builds the sprites of a level and then keeps them in step with the simulated field. build()
 * places the background, objects, runways, hints and pen, then measures them into the setup the
 * field works from. sync() first makes sprites for what the field reports as new, in the order it
 * was made, then copies positions, pictures and visibility and drops sprites whose bodies are
 * gone. Motion is computed by the field; the sprites get placeholder actions that match its count
 * of running motions. build() has to run before sync(), which uses the layer, scales, hints and
 * pen set up there.
 */
#include "gameplay/FieldView.h"

#include <algorithm>
#include <cmath>

#include "app/Director.h"
#include "base/TextNumber.h"
#include "gameplay/RunwayNumber.h"
#include "render/Texture.h"
#include "scene/Scene.h"
#include "scene/SceneContext.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

using namespace eng;
using eng::textnum::numbered;

namespace {

// Marks the placeholder actions, so matchActions() can remove them without stopping an action of
// another kind.
constexpr int kMirrorTag = 7399;

/// Stands for one motion the field runs on what the sprite shows: tools that read a sprite's
/// running actions see a moving plane as moving.
class Mirrored : public Action {
public:
    Mirrored() { setTag(kMirrorTag); }
    // Never done by itself: a placeholder stays until matchActions() stops it by tag.
    bool isDone() const override { return false; }
    void step(float) override {}
};

// An image without a texture gives a zero size instead of failing.
Size sizeOf(const std::string& image) {
    auto t = SceneContext::get().textures.get(image);
    return t ? Size{float(t->width()), float(t->height())} : Size{};
}

// The return after the switch covers a value outside the three listed entries.
const char* entryName(field::Entry e) {
    switch (e) {
        case field::Entry::Outside: return "First";
        case field::Entry::Inside: return "Second";
        case field::Entry::Descending: return "DK";
    }
    return "First";
}

}  // namespace

field::Setup FieldView::build(Layer* gameLayer, const play::LevelData& level, const std::function<void()>& hud) {
    gameLayer_ = gameLayer;
    rx_ = layout::rx();
    ry_ = layout::ry();
    scale_ = layout::scale();
    const float rx = rx_, ry = ry_, s = scale_;
    runwayColors[1] = {0, 180, 202};
    runwayColors[2] = {255, 206, 67};
    runwayColors[3] = {252, 0, 39};
    // Runways 1 and 3 have ten guide dots and runway 2 has one. These counts must be set before
    // buildRunway() and the approach loop below, which both read them.
    guideDotCount[1] = 10;
    guideDotCount[2] = 1;
    guideDotCount[3] = 10;
    const int bg = level.background;

    // Background.
    background = Sprite::create(numbered("View_%d_Bg.png", bg));
    background->setScale(rx, ry);
    background->setPosition(320 * rx, 568 * ry);
    gameLayer->addChild(background, 0);

    // Objects.
    int i = 0;
    // Slots are filled from 1, and objects beyond kMaxObjects are left out.
    for (const auto& o : level.objects) {
        if (++i > play::kMaxObjects) break;
        auto* obj = Sprite::create(o.name);
        obj->setScale(s);
        obj->setPosition(o.pos.x * rx, o.pos.y * ry);
        obj->setRotation(o.rotation);
        gameLayer->addChild(obj, 0);
        objects[i] = obj;
    }

    // Runs between the objects and the runways, so whatever it adds to the layer comes after the
    // former and before the latter.
    hud();

    // Guide-dot columns: narrow runways on background 7.
    const bool narrow = bg == 7;
    for (int k = 1; k <= 10; ++k) {
        // Dot 1 lies farthest up at 250 and dot 10 lowest at 25, in steps of 25 before scaling.
        const float y = float(275 - 25 * k) * ry;
        guideDotPos_[1][k] = {(narrow ? 50.f : 80.f) * rx, y};
        guideDotPos_[3][k] = {(narrow ? 40.f : 80.f) * rx, y};
    }
    guideDotPos_[2][1] = {42 * rx, 41 * ry};

    // Runways, hints and guide dots.
    for (int r = 1; r <= level.runwayCount; ++r) buildRunway(r, level.runways[r], bg);

    // Runway targets where guide dot 1 lies, in game-layer space.
    for (int r = 1; r <= level.runwayCount; ++r) {
        // Guide dot positions are in the runway's own turned and scaled space, so the point goes
        // through world space, and then the game layer's offset is taken off.
        Vec2 w = runways[r]->convertToWorldSpace(guideDotPos_[r][1]);
        auto* target = Sprite::create("DOT.png");
        target->setPosition(w.x - GameLayerPositionX, w.y - GameLayerPositionY);
        target->setColor(runwayColors[r]);
        target->setScale(0.5f * s);
        target->setVisible(false);
        gameLayer->addChild(target, 5, kTagRunwayTarget);
        // Slot 0 holds the target; the guide dots use slots from 1 up.
        runwayDots[r][0] = target;
    }

    // Pen, parked far away until a line is drawn.
    pen = Sprite::create("DOT.png");
    pen->setPosition(100000, 100000);
    pen->setColor({255, 0, 0});
    pen->setScale(0.3f * s);
    gameLayer->addChild(pen, 500);

    // Kind-2 planes (helicopters) turn their rotor with the model chosen for group 2.
    const int model = Shop_Hint_Int[2];
    // The order matters: a body's frame number is the index into this list. shadowFrames must keep
    // the same length and order, because syncPlane() checks the range against this list alone.
    planeFrames = {numbered("Use_Plane_%d.png", model), numbered("Use_Plane_%d_1.png", model),
                   numbered("Use_Plane_%d_2.png", model)};
    shadowFrames = {numbered("Use_Plane_Sadow_%d.png", model), numbered("Use_Plane_Sadow_%d_1.png", model),
                    numbered("Use_Plane_Sadow_%d_2.png", model)};

    // What the field needs of all this, measured from the sprites as built.
    field::Setup setup;
    setup.rx = rx;
    setup.ry = ry;
    setup.scale = s;
    setup.planeTotal = level.planeTotal;
    setup.runwayCount = level.runwayCount;
    Node* area = gameLayer->parent();
    for (int r = 1; r <= level.runwayCount; ++r) {
        field::RunwaySetup& rs = setup.runways[r];
        // The box is taken from the scaled sprite, so a change to the target's scale above also
        // changes the area given to the field.
        rs.target = runwayDots[r][0]->boundingBox();
        for (int j = 1; j <= guideDotCount[r]; ++j) {
            // The dots are children of the runway, so their positions are taken to world space,
            // then to the space of the layer's parent if there is one, and last shifted by the
            // game layer's offset. The list starts with dot 1.
            const Vec2 world = runways[r]->convertToWorldSpace(runwayDots[r][j]->position());
            const Vec2 local = area ? area->convertToNodeSpace(world) : world;
            rs.approach.push_back({local.x - GameLayerPositionX, local.y - GameLayerPositionY});
        }
        Sprite* h = hints[r];
        rs.hint.rest = h->position();
        rs.hint.rotation = h->rotation();
        rs.hint.scaleX = h->scaleX();
        rs.hint.scaleY = h->scaleY();
        // Sizes are those of the unscaled pictures, since the scale is passed separately. For
        // runway 2 the second entry belongs to the picture sync() shows for a frame other than 0.
        rs.hint.frames = {h->contentSize()};
        if (r == 2) rs.hint.frames.push_back(sizeOf("Road_Hint_2_1.png"));
        const play::RunwayPlacement& p = level.runways[r];
        rs.hint.glide = {p.hintGlide.x * rx, p.hintGlide.y * ry};
    }
    for (int k = 1; k <= field::kMaxRunways; ++k) {
        // Kind 2 gets a size for each of its three rotor pictures; the other kinds have one
        // picture and one size.
        if (k == 2) {
            for (const std::string& f : planeFrames) setup.planeFrames[k].push_back(sizeOf(f));
        } else {
            setup.planeFrames[k] = {sizeOf(numbered("Use_Plane_%d.png", Shop_Hint_Int[k]))};
        }
    }
    setup.dot = sizeOf("DOT.png");
    setup.coinFront = sizeOf("Coin_play.png");
    setup.coinBack = sizeOf("Coin_play_Back.png");
    setup.cloud = sizeOf("Cloud.png");
    // The visible screen in the game layer's space: planes wholly off it never warn or crash.
    const Size vs = Director::instance().visibleSize();
    const Vec2 o = Director::instance().visibleOrigin();
    const Vec2 lo = gameLayer->convertToNodeSpace(o), hi = gameLayer->convertToNodeSpace(o + Vec2{vs.width, vs.height});
    // Built from two opposite corners in either order: corners at x -20 and 660 give an origin of
    // -20 and a width of 680.
    setup.screen = {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    return setup;
}

// Places one runway with its hint and hidden guide dots. It reads the colours, dot counts and dot
// positions that build() fills in beforehand.
void FieldView::buildRunway(int r, const play::RunwayPlacement& p, int bg) {
    const float rx = rx_, ry = ry_, s = scale_;
    // These two backgrounds take runways at scale s instead of 1.5 * s, and hints at 0.6 of the
    // usual size.
    const bool small = bg == 4 || bg == 8;

    auto* runway = Sprite::create(numbered(bg == 7 ? "ROAD_%d_1.png" : "ROAD_%d.png", r));
    runway->setScale(small ? s : 1.5f * s);
    runway->setRotation(p.roadRotation);
    runway->setPosition(p.roadPos.x * rx, p.roadPos.y * ry);
    gameLayer_->addChild(runway, 0);
    runways[r] = runway;
    play::addUprightRunwayNumber(runway, r);

    auto* hint = Sprite::create(numbered("Road_Hint_%d.png", r));
    if (small) hint->setScale(0.6f * rx, 0.6f * ry); else hint->setScale(rx, ry);
    hint->setRotation(p.hintRotation);
    hint->setPosition(p.hintRest.x * rx, p.hintRest.y * ry);
    hint->setVisible(false);
    gameLayer_->addChild(hint, 0);
    hints[r] = hint;

    for (int k = 1; k <= guideDotCount[r]; ++k) {
        auto* dot = Sprite::create("DOT.png");
        // The dot is a child of the runway, so it follows the runway's position, rotation and
        // scale.
        dot->setPosition(guideDotPos_[r][k]);
        dot->setColor(runwayColors[r]);
        dot->setScale(0.3f * s);
        dot->setVisible(false);
        runway->addChild(dot, 5);
        runwayDots[r][k] = dot;
    }
    // The hint keeps moving while hidden: the field glides it, the sprite shows where it is.
    matchActions(hint, 1);
}

// ---- Mirroring ----

void FieldView::show(Node* node, const field::Body& b, bool visibility) {
    // Copies a body's state onto a node. With visibility false the node's own visible flag is left
    // as it is, so a node hidden from elsewhere stays hidden.
    node->setPosition(b.position);
    node->setRotation(b.rotation);
    node->setRotationY(b.rotationY);
    node->setScale(b.scaleX, b.scaleY);
    if (visibility) node->setVisible(b.visible);
    matchActions(node, b.running());
}

void FieldView::matchActions(Node* node, int running) {
    // Counts all running actions, not just placeholders: a node with one real action and three
    // wanted gets two placeholders.
    int have = node->numberOfRunningActions();
    while (have < running) {
        node->runAction(std::make_unique<Mirrored>());
        ++have;
    }
    // Removes placeholders only. If real actions alone exceed the wanted count, the loop stops and
    // leaves them running.
    while (have > running && node->getActionByTag(kMirrorTag)) {
        node->stopActionByTag(kMirrorTag);
        --have;
    }
}

// Needs the plane's body to exist, as the position is read from it without a test.
void FieldView::makePlane(const field::Field& f, int n) {
    const field::Plane& p = f.plane(n);
    PlaneSprites& ps = planes_[size_t(n)];
    const int k = p.kind;
    const int model = Shop_Hint_Int[k];
    auto* plane = Sprite::create(numbered("Use_Plane_%d.png", model));
    plane->setScale(rx_, ry_);
    plane->setName(entryName(p.entry));
    plane->setPosition(p.body->position);
    plane->setTag(k);
    gameLayer_->addChild(plane, 2, k);
    ps.sprite = plane;
    // The picture just loaded is frame 0, so syncPlane() changes it only when the body moves to
    // another frame.
    ps.frameShown = 0;

    auto* shadow = Sprite::create(numbered("Use_Plane_Sadow_%d.png", model));
    shadow->setScale(rx_, ry_);
    shadow->setPosition(54 * rx_, 25 * ry_);
    // A child at -1 is drawn behind its parent, which keeps the shadow under the plane.
    plane->addChild(shadow, -1, kTagShadow);
    ps.shadow = shadow;

    auto* marker = Sprite::create("DOT.png");
    marker->setPosition(plane->contentSize().width / 2, plane->contentSize().height / 2);
    marker->setColor({255, 0, 0});
    marker->setScale(2.5f * scale_);
    marker->setOpacity(100);
    marker->setVisible(false);
    marker->setName("Warning");  // found by name in tests and tools
    plane->addChild(marker, 5);
    ps.warning = marker;
}

void FieldView::syncLine(const field::Field& f, int n) {
    const field::Plane& p = f.plane(n);
    PlaneSprites& ps = planes_[size_t(n)];
    // A new serial means a different line, and 0 means none. Removing the old layer takes its dots
    // along, so the list of dot pointers is emptied with it.
    if (ps.lineSerial != p.line.serial) {
        if (ps.line) ps.line->removeFromParent();
        ps.line = nullptr;
        ps.dots.clear();
        ps.lineSerial = p.line.serial;
        if (p.line.serial) {
            ps.line = Layer::create();
            gameLayer_->addChild(ps.line, 0);
        }
    }
    if (!ps.line) return;
    // Dots are eaten from the oldest and added after the newest.
    const uint64_t oldest = p.line.dots.empty() ? UINT64_MAX : p.line.dots.front().id;
    while (!ps.dots.empty() && ps.dots.front().first < oldest) {
        ps.dots.front().second->removeFromParent();
        ps.dots.pop_front();
    }
    // Relies on ids that rise along the line and start above 0. If the field has dots 5 to 9 and
    // the sprites are 3 to 7, then 3 and 4 are removed and 8 and 9 added.
    const uint64_t newest = ps.dots.empty() ? 0 : ps.dots.back().first;
    for (const field::Dot& d : p.line.dots) {
        if (d.id <= newest) continue;
        auto* dot = Sprite::create("DOT.png");
        dot->setPosition(d.position);
        dot->setColor(runwayColors[p.kind]);
        dot->setScale(0.3f * scale_);
        dot->setRotation(d.rotation);
        ps.line->addChild(dot, d.z, kTagPathDotBase * n);
        ps.dots.push_back({d.id, dot});
    }
}

void FieldView::syncPlane(const field::Field& f, int n) {
    const field::Plane& p = f.plane(n);
    PlaneSprites& ps = planes_[size_t(n)];
    // Slots without a sprite, or whose plane has no body, are left alone.
    if (!ps.sprite || !p.body) return;
    // A plane always shows on the field; what hides it (a crash's replay) keeps it hidden.
    show(ps.sprite, *p.body, false);
    // Set again on every sync, because the field may change a plane's entry after its sprite was
    // made.
    ps.sprite->setName(entryName(p.entry));
    ps.sprite->setColor(p.greyed ? Color3B{150, 150, 150} : Color3B::white());
    if (p.kind == 2 && p.body->frame != ps.frameShown && p.body->frame < int(planeFrames.size())) {
        ps.frameShown = p.body->frame;
        ps.sprite->setImage(planeFrames[size_t(ps.frameShown)]);
        ps.shadow->setImage(shadowFrames[size_t(ps.frameShown)]);
    }
    // Kind 2 has one placeholder on its shadow, standing for the turning rotor; other kinds have
    // none.
    if (ps.shadow) matchActions(ps.shadow, p.kind == 2 ? 1 : 0);
    if (ps.warning && p.marker) {
        ps.warning->setVisible(p.marker->visible);
        ps.warning->setScale(p.marker->scaleX, p.marker->scaleY);
        matchActions(ps.warning, p.marker->running());
    }
    syncLine(f, n);
}

void FieldView::makeCoin(const field::Field& f, uint64_t serial) {
    for (const field::Coin& c : f.coins()) {
        if (c.serial != serial) continue;
        // The two sides are separate bodies with their own gone flags, so a side that ended before
        // this sync gets no sprite while the other may still get one.
        if (!c.front->gone) {
            auto* front = Sprite::create("Coin_play.png");
            show(front, *c.front);
            gameLayer_->addChild(front, 2, kTagCoinFront);
            coinFronts_.push_back({serial, c.front, front});
        }
        if (!c.back->gone) {
            auto* back = Sprite::create("Coin_play_Back.png");
            show(back, *c.back);
            gameLayer_->addChild(back, 1, kTagCoinBack);
            coinBacks_.push_back({serial, c.back, back});
        }
    }
}

void FieldView::makeCloud(const field::Field& f, uint64_t serial) {
    for (const field::Cloud& c : f.clouds()) {
        // A cloud that is already gone when its turn comes gets no sprite.
        if (c.serial != serial || c.body->gone) continue;
        auto* cloud = Sprite::create("Cloud.png");
        show(cloud, *c.body);
        gameLayer_->addChild(cloud, 0, kTagCloud);
        clouds_.push_back({serial, c.body, cloud});
    }
}

void FieldView::sync(field::Field& f) {
    // What was made, in the order it was made: the drawing order follows it.
    for (const field::Made& m : f.takeMade()) {
        switch (m.kind) {
            case field::Made::Plane: makePlane(f, m.plane); break;
            case field::Made::Line: syncLine(f, m.plane); break;
            case field::Made::Coin: makeCoin(f, m.serial); break;
            case field::Made::Cloud: makeCloud(f, m.serial); break;
        }
    }
    // Runs after the new planes have their sprites, so a plane made in this sync also gets its
    // colour, marker and line now.
    for (int n = 1; n <= f.spawnedCount() && n < field::kPlaneSlots; ++n) syncPlane(f, n);
    for (auto* list : {&coinFronts_, &coinBacks_, &clouds_}) {
        for (Shown& s : *list) {
            if (s.body->gone) {
                s.sprite->removeFromParent();
                // The null marks the entry for the erase below; removing it here would upset the
                // loop over the list.
                s.sprite = nullptr;
            } else {
                show(s.sprite, *s.body);
            }
        }
        list->erase(std::remove_if(list->begin(), list->end(), [](const Shown& s) { return !s.sprite; }), list->end());
    }
    for (int r = 1; r <= f.setup().runwayCount; ++r) {
        const field::Body& h = f.hint(r);
        // Rotation and scale are not copied: the hint keeps those given in buildRunway().
        hints[r]->setPosition(h.position);
        hints[r]->setVisible(h.visible);
        // Only runway 2 has a second picture, and it is swapped just when the frame changes.
        if (r == 2 && h.frame != hintFrame_[r]) {
            hintFrame_[r] = h.frame;
            hints[r]->setImage(h.frame == 0 ? "Road_Hint_2.png" : "Road_Hint_2_1.png");
        }
        matchActions(hints[r], h.running());
    }
    pen->setPosition(f.pen().position);
    pen->setRotation(f.pen().rotation);
    if (f.penKind() != penKind_) {
        penKind_ = f.penKind();
        // A kind outside the runway slots leaves the pen in its last colour instead of reading
        // past the colour table.
        if (penKind_ >= 1 && penKind_ < kRunwaySlots) pen->setColor(runwayColors[penKind_]);
    }
}
