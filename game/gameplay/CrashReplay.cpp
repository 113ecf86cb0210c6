/*
 * Records where the planes are during play and shows that record again, slowed down, with sprites
 * of its own. record() writes one shot per call and lets shots share a plane's line while it is
 * unchanged; show() relies on that sharing to know when dots must be laid again. start() hides the
 * live nodes, builds the view and schedules step(), which turns elapsed time into recorded time
 * until finish() removes the view and restores what was hidden. A non-null view_ is what marks a
 * replay as running.
 */
#include "gameplay/CrashReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "action/Action.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/TextNumber.h"
#include "gameplay/Play_aids.h"
#include "gameplay/Play_area.h"
#include "gameplay/Play_guidance.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/Ui.h"

using namespace eng;

namespace {

// start() schedules under this name and finish() unschedules by it, so both must use the same one.
const char* const kTimer = "Crash_Replay";
// In the game layer: over the field, the HUD (80) and the arrival markers, under the pen (500).
constexpr int kZView = 450;
constexpr float kDotSpacing = 50;
/// Planes farther out than this are nowhere near the screen: not worth a frame's record.
constexpr float kFarAway = 3000;

}  // namespace

CrashReplay::CrashReplay(Play_area& area) : area_(area), recorder_(kSeconds) {}

CrashReplay::~CrashReplay() = default;

// ---- Recording ----------------------------------------------------------------------------------

void CrashReplay::record(float dt) {
    // This clock moves only here, so time that passes without a call to record() leaves no gap
    // between shots.
    playTime_ += dt;
    const Play_area& a = area_;
    if (memo_.size() < size_t(Play_area::kPlaneSlots)) {
        // Room for the kept seconds at 60 frames a second, made once: a frame's record takes no
        // memory but a line that changed.
        memo_.resize(size_t(Play_area::kPlaneSlots));
        // With five seconds kept this reserves 5 * 60 + 8 = 308 shots. The plane count is clamped
        // to at least 1 and to the highest usable slot, as slot 0 is not used.
        recorder_.reserve(size_t(kSeconds * 60) + 8, size_t(std::clamp(a.planeTotal(), 1, Play_area::kPlaneSlots - 1)));
    }
    // The shot is filled in place through this reference and closed by commit() at the end, so
    // nothing in between may return early.
    play::FieldShot& shot = recorder_.begin(playTime_);
    const field::Field& f = a.field();
    const int last = std::min(a.planeTotal(), Play_area::kPlaneSlots - 1);
    for (int n = 1; n <= last; ++n) {
        const field::Plane& p = f.plane(n);
        // A plane the spawner made after the pass is not in the pass's picture.
        if (!p.body || p.state == field::PlaneState::Landed || p.bornStep == f.steps()) continue;
        const field::Body& s = *p.body;
        const Vec2 at = s.position;
        if (std::fabs(at.x) > kFarAway || std::fabs(at.y) > kFarAway) continue;
        play::PlaneShot ps;
        ps.number = n;
        ps.kind = p.kind;
        ps.position = at;
        ps.rotation = s.rotation;
        // Only the x scale is kept; show() works out the y scale from it with the ry / rx ratio.
        ps.scale = s.scaleX;
        if (p.line.serial && !p.path.empty()) {
            // The line is copied only when it changed: new points, a leg flown, a new line.
            LineMemo& m = memo_[size_t(n)];
            // A negative index counts as the start of the path. Cast to size_t unclamped it would
            // become huge and the copy below would come out empty.
            const int index = std::max(p.pathIndex, 0);
            // Size, index, serial and last point together stand for the line. A path of 12 points
            // at index 3 gives a copy of 9; when the index moves to 4, a new copy of 8 is made.
            if (!m.line || m.size != p.path.size() || m.index != index || m.lineSerial != p.line.serial ||
                !(m.last == p.path.back())) {
                // A fresh vector is made instead of editing the old one, because earlier shots may
                // still point to it and must keep the line as it was then.
                auto line = std::make_shared<std::vector<Vec2>>();
                for (size_t i = size_t(index); i < p.path.size(); ++i) line->push_back(p.path[i]);
                m = {p.path.size(), index, p.line.serial, p.path.back(), std::move(line)};
            }
            // A plane without a line leaves this null, which show() takes as no dots.
            ps.line = m.line;
        }
        shot.planes.push_back(std::move(ps));
    }
    recorder_.commit();
}

// ---- The button -----------------------------------------------------------------------------------

void CrashReplay::addButton(Node* panel, Vec2 at) {
    // The old button is let go first, so a call that returns below leaves none behind for
    // onTouch() to find.
    button_ = Ref<Sprite>();
    if (!panel || recorder_.size() < 2) return;
    button_ = Ref<Sprite>(Sprite::create("Replay_Button.png"));
    button_->setName(kButtonName);
    button_->setPosition(at);
    button_->setScale(layout::scale());
    panel->addChild(button_.get());
}

bool CrashReplay::onTouch(Vec2 world) {
    if (playing()) {
        // A tap ends the replay early.
        finish();
        return true;
    }
    // The Ref can outlive the popup's panel; a button without a parent is no longer on screen and
    // must not take the touch.
    if (!button_ || !button_->parent() || !button_->isVisible()) return false;
    Node* panel = button_->parent();
    // The bounding box is in the parent's space, so the touch is converted to the panel's space
    // before the test.
    if (!button_->boundingBox().containsPoint(panel->convertToNodeSpace(world))) return false;
    area_.setToucheOff(1.0f);
    button_->runAction(ui::squashEffect());
    Audio::instance().playEffect("Button_Click.mp3");
    start();
    return true;
}

// ---- Playing --------------------------------------------------------------------------------------

void CrashReplay::setLive(bool visible) {
    if (!visible) {
        // Only nodes visible at this moment are noted, so the ones already hidden before the
        // replay stay hidden after it. The list holds plain pointers: the nodes must stay alive
        // until setLive(true).
        hidden_.clear();
        auto hide = [&](Node* n) {
            if (n && n->isVisible()) {
                n->setVisible(false);
                hidden_.push_back(n);
            }
        };
        // Goes through all slots, used or not; hide() skips null nodes.
        for (int n = 1; n < Play_area::kPlaneSlots; ++n) {
            hide(area_.planeSprite(n));
            hide(area_.lineLayer(n));
        }
        hide(Play_aids::of(&area_));
        hide(Play_guidance::of(&area_));
        hide(area_.crashBurst);
        // Nothing on the field can be pressed while it plays.
        hide(area_.pauseButton);
        hide(area_.fastForwardButton);
        hide(area_.resultPopup.panel);
        hide(area_.resultPopup.shade);
        return;
    }
    for (Node* n : hidden_) n->setVisible(true);
    hidden_.clear();
}

void CrashReplay::start() {
    if (playing() || recorder_.size() < 2) return;
    ENG_LOG("crash replay: %.2f s of play", double(recorder_.endTime() - recorder_.startTime()));
    Audio::instance().playEffect("replay_rewind.mp3");
    from_ = recorder_.startTime();
    to_ = recorder_.endTime();
    elapsed_ = 0;
    setLive(false);

    const float s = layout::scale();
    view_ = Layer::create();
    view_->setName(kViewName);
    view_->setClassName("Replay_View");
    area_.gameLayer->addChild(view_, kZView);

    // The visible area in the field's space: the frame hugs the screen, not the design canvas.
    const Size vs = Director::instance().visibleSize();
    const Vec2 o = Director::instance().visibleOrigin();
    const Vec2 lo = view_->convertToNodeSpace(o), hi = view_->convertToNodeSpace(o + Vec2{vs.width, vs.height});
    const Rect screen{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};

    // Inside the view the veil lies at 0, lines at 1, rings at 2, planes at 3 or 4 and the frame
    // at 5. A new element has to fit into this order.
    auto* veil = ColorLayer::create({20, 12, 40, 70}, screen.size.width, screen.size.height);
    veil->setPosition(screen.origin);
    view_->addChild(veil, 0);
    lineLayer_ = Node::create();
    view_->addChild(lineLayer_, 1);

    // Four corners of a frame, and the banner with the time to the crash.
    const float inset = 16 * s;
    // Starts at the top left and goes clockwise, turning the same picture by a further 90 degrees
    // each time. The anchor set below, near the picture's own top left, is the point that lands on
    // the inset position.
    struct Corner { float x, y, rot; } corners[] = {
        {screen.minX() + inset, screen.maxY() - inset, 0}, {screen.maxX() - inset, screen.maxY() - inset, 90},
        {screen.maxX() - inset, screen.minY() + inset, 180}, {screen.minX() + inset, screen.minY() + inset, 270}};
    for (const Corner& c : corners) {
        auto* corner = Sprite::create("Replay_Corner.png");
        corner->setAnchorPoint({0.11f, 0.89f});
        corner->setPosition(c.x, c.y);
        corner->setRotation(c.rot);
        corner->setScale(s);
        view_->addChild(corner, 5);
    }
    auto* banner = Sprite::create("Replay_Banner.png");
    banner->setPosition(screen.midX(), screen.minY() + 150 * s);
    banner->setScale(s);
    view_->addChild(banner, 5);
    // Cleared because show() sets the label only when the text differs. A leftover equal to the
    // first text would leave the new label blank.
    clockText_.clear();
    clock_ = Label::createWithTTF("", "Fredoka One.ttf", 34);
    clock_->setEffects(Play_guidance::overFieldText());
    clock_->setPosition(screen.midX(), screen.minY() + 95 * s);
    view_->addChild(clock_, 5);

    // Draws the first shot at once, so the view is not empty until the timer first fires.
    show(recorder_.at(from_));
    area_.schedule(kTimer, [this](float dt) { step(dt); });
}

void CrashReplay::step(float dt) {
    if (!playing()) return;
    elapsed_ += dt;
    // At half pace, 4 s of watching reach 2 s into the record, and a full 5 s takes 10 s. The end
    // test below adds 0.25 s of recorded time, which is 0.5 s of watching.
    const double t = from_ + elapsed_ * kPace;
    show(recorder_.at(std::min(t, to_)));
    // The last frame stands a moment before the popup comes back.
    if (t >= to_ + 0.5f * kPace) finish();
}

// Makes a plane's sprites the first time it appears in a shot and returns the same ones
// afterwards. Adding to ghosts_ may move its elements, so pointers to them must not be held across
// this call.
Sprite* CrashReplay::ghostFor(const play::PlaneShot& p) {
    for (Ghost& g : ghosts_)
        if (g.number == p.number) return g.sprite;
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    // Keeps the kind within the indices 1 to 3 used for the model and the colours.
    const int kind = std::clamp(p.kind, 1, 3);
    const int model = Shop_Hint_Int[kind];
    Ghost g;
    g.number = p.number;
    g.sprite = Sprite::create(textnum::numbered("Use_Plane_%d.png", model));
    g.sprite->setName(kPlaneName);
    g.sprite->setTag(p.number);
    auto* shadow = Sprite::create(textnum::numbered("Use_Plane_Sadow_%d.png", model));
    shadow->setPosition(54 * rx, 25 * ry);
    g.sprite->addChild(shadow, -1);
    // Dividing by a pace of 0.5 doubles the frame delay from 0.05 to 0.1.
    if (kind == 2) {
        // The rotor turns at the replay's pace.
        g.sprite->runAction(animate(area_.view().planeFrames, 0.05f / kPace, 4294967295u));
        shadow->runAction(animate(area_.view().shadowFrames, 0.05f / kPace, 4294967295u));
    }
    const bool crashed = p.number == crashA_ || p.number == crashB_;
    view_->addChild(g.sprite, crashed ? 4 : 3);
    if (crashed) {
        g.ring = Sprite::create("Replay_Highlight.png");
        g.ring->setScale(0.95f * s);
        g.ring->runAction(repeatForever(rotateBy(4.0f, 360.0f)));
        view_->addChild(g.ring, 2);
    }
    g.dots = Node::create();
    lineLayer_->addChild(g.dots, crashed ? 1 : 0);
    ghosts_.push_back(g);
    return g.sprite;
}

void CrashReplay::show(const play::FieldShot& shot) {
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    // All ghosts are hidden first and those in the shot shown again, so a plane that has landed or
    // is absent from this shot disappears without being destroyed.
    for (Ghost& g : ghosts_) {
        g.sprite->setVisible(false);
        if (g.ring) g.ring->setVisible(false);
        g.dots->setVisible(false);
    }
    for (const play::PlaneShot& p : shot.planes) {
        Sprite* sprite = ghostFor(p);
        // Looked up after ghostFor(), which may just have added the ghost and moved the others.
        Ghost* g = nullptr;
        for (Ghost& each : ghosts_)
            if (each.number == p.number) g = &each;
        const bool crashed = p.number == crashA_ || p.number == crashB_;
        sprite->setVisible(true);
        sprite->setPosition(p.position);
        sprite->setRotation(p.rotation);
        // Restores the y scale: a recorded 0.9 with rx 1 and ry 1.2 gives 1.08. The test on rx
        // avoids a division by zero.
        sprite->setScale(p.scale, rx > 0 ? p.scale * ry / rx : p.scale);
        // The others stand back so the two that crash read at once.
        sprite->setOpacity(crashed ? 255 : 150);
        if (g->ring) {
            g->ring->setVisible(true);
            g->ring->setPosition(p.position);
        }
        g->dots->setVisible(p.line != nullptr);
        // Comparing addresses is enough, since record() makes a new vector whenever the line
        // changes.
        if (p.line.get() != g->line) {
            // The line changed: lay its dots again, as the field spaced them.
            g->line = p.line.get();
            g->dots->removeAllChildren();
            if (p.line) {
                const Color3B color = area_.view().runwayColors[std::clamp(p.kind, 1, 3)];
                // A dot every 50 points from the plane on, as the field spaced them.
                Vec2 from = p.position;
                // Distances run along the whole line, not per leg. With a first leg of 120, dots
                // fall at 50 and 100; on a second leg of 60 the next one, at 150, lies 30 in, a
                // fraction of 0.5. The len > 0 test skips repeated points, which would divide by
                // zero.
                float walked = 0, next = kDotSpacing;
                for (Vec2 to : *p.line) {
                    const float len = from.distance(to);
                    for (; len > 0 && next <= walked + len; next += kDotSpacing) {
                        auto* dot = Sprite::create("DOT.png");
                        dot->setPosition(from + (to - from) * ((next - walked) / len));
                        dot->setColor(color);
                        dot->setScale((crashed ? 0.42f : 0.26f) * s);
                        dot->setOpacity(crashed ? 255 : 120);
                        g->dots->addChild(dot);
                    }
                    walked += len;
                    from = to;
                }
            }
        }
    }
    // Seconds to the crash, at play's pace.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(std::max(0.0, to_ - shot.time)));
    // The text has one decimal, so it often stays the same between frames and the label is then
    // left alone.
    if (clockText_ != text) {
        clockText_ = text;
        clock_->setString(clockText_);
    }
}

void CrashReplay::finish() {
    if (!playing()) return;
    area_.unschedule(kTimer);
    // The ghosts' sprites, rings and dots all hang under the view, so the pointers to them are
    // dropped right after it goes.
    view_->removeFromParent();
    view_ = nullptr;
    lineLayer_ = nullptr;
    clock_ = nullptr;
    ghosts_.clear();
    setLive(true);
    area_.setToucheOff(0.5f);
}
