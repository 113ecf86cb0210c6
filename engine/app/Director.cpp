#include "app/Director.h"

#include <algorithm>
#include <optional>

#include "base/Log.h"
#include "net/HttpClient.h"
#include "render/WorkAhead.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace eng {

Director::Director() : scene_(SceneContext::get()) {
    // Input goes to the scene on top, and to none while one fades into another.
    scene_.events.setStage([this]() -> Scene* { return fade_.active ? nullptr : runningScene(); });
}

Director& Director::instance() {
    static Director* director = new Director();  // lives to the end: nodes use it in destructors
    return *director;
}

// Held outside the instance, so attributes can be set without constructing the Director.
ContextAttributes& Director::contextAttrs() {
    static ContextAttributes attrs;
    return attrs;
}

void Director::releaseDevice(RenderDevice* d) {
    if (!d) return;
    RenderContext::get().forgetDevice(*d);
    if (device_ == d) device_ = nullptr;
    // With this cleared, captureDevice() can ask the factory for a new device later.
    if (offscreen_ == d) offscreen_ = nullptr;
}

// Puts world units back to one per pixel, so setDesignResolution() has to be called again after
// the frame size changes.
void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    scene_.visibleSize = pixels;
    design_ = pixels;
}

// The policy keeps one design side and derives the other from the frame's shape. For a 1000x2000
// frame and a 640x960 design, FixedHeight gives 480x960 and FixedWidth gives 640x1280; ExactFit
// keeps 640x960 and scales each axis separately.
void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    design_ = design;
    float fw = frameSize_.width, fh = frameSize_.height;
    if (fw <= 0 || fh <= 0) { scene_.visibleSize = design; return; }
    switch (policy) {
        case ResolutionPolicy::FixedHeight: scene_.visibleSize = {fw * design.height / fh, design.height}; break;
        case ResolutionPolicy::FixedWidth: scene_.visibleSize = {design.width, fh * design.width / fw}; break;
        case ResolutionPolicy::ExactFit: scene_.visibleSize = design; break;
    }
    // From here designResolution() reports the computed size, not the one passed in.
    design_ = scene_.visibleSize;
}

// Pixels count down from the top and world units up from the bottom, so y is flipped. With a
// 1000x2000 frame showing 500x1000 units, pixel (100, 200) becomes (50, 900).
Vec2 Director::pixelToWorld(float px, float py) const {
    float sx = frameSize_.width / scene_.visibleSize.width, sy = frameSize_.height / scene_.visibleSize.height;
    return {px / sx, scene_.visibleSize.height - py / sy};
}

Vec2 Director::worldToPixel(Vec2 w) const {
    float sx = frameSize_.width / scene_.visibleSize.width, sy = frameSize_.height / scene_.visibleSize.height;
    return {w.x * sx, (scene_.visibleSize.height - w.y) * sy};
}

// The mapping of worldToPixel() as a transform for a target of the given size; the negative y
// scale and the offset of one full height do the flip.
Affine Director::worldToPixels(Size pixels) const {
    float sx = pixels.width / scene_.visibleSize.width, sy = pixels.height / scene_.visibleSize.height;
    return {sx, 0, 0, -sy, 0, scene_.visibleSize.height * sy};
}

void Director::runWithScene(Scene* s) { pending_.push_back({Change::Run, Ref<Scene>(s), 0}); }
void Director::replaceScene(Scene* s) { pending_.push_back({Change::Replace, Ref<Scene>(s), 0}); }
void Director::replaceSceneFade(Scene* s, float d) { pending_.push_back({Change::Fade, Ref<Scene>(s), d}); }
void Director::pushScene(Scene* s) { pending_.push_back({Change::Push, Ref<Scene>(s), 0}); }
void Director::popScene() { pending_.push_back({Change::Pop, Ref<Scene>(), 0}); }

Scene* Director::runningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

// With A on the stack, a pending replace by B, push of C and pop give B. Nothing is entered or
// left here.
Scene* Director::upcomingScene() const {
    // Walk the pending changes over a copy of the stack's top.
    std::vector<Scene*> s;
    for (auto& r : stack_) s.push_back(r.get());
    for (auto& p : pending_) {
        switch (p.change) {
            case Change::Run: case Change::Push: s.push_back(p.scene.get()); break;
            case Change::Replace: case Change::Fade: if (!s.empty()) s.pop_back(); s.push_back(p.scene.get()); break;
            // Matches applyPending(), which refuses to pop the last scene.
            case Change::Pop: if (s.size() > 1) s.pop_back(); break;
        }
    }
    return s.empty() ? nullptr : s.back();
}

void Director::enter(Scene* s) {
    if (s && !s->isRunning()) s->onEnter();
}

// A push passes false: the covered scene exits without cleanup, so that a later pop can enter it
// again.
void Director::leave(Scene* s, bool doCleanup) {
    if (!s) return;
    if (s->isRunning()) s->onExit();
    if (doCleanup) s->cleanup();
}

void Director::applyPending() {
    // A change asked for during a fade waits until the fade is over.
    while (!pending_.empty() && !fade_.active) {
        Pending p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (p.scene && sceneStartHook_) sceneStartHook_(p.scene.get());
        switch (p.change) {
            case Change::Run:
                if (stack_.empty()) { stack_.push_back(p.scene); enter(p.scene.get()); }
                else { leave(stack_.back().get(), true); stack_.back() = p.scene; enter(p.scene.get()); }
                break;
            case Change::Replace:
                if (!stack_.empty()) { leave(stack_.back().get(), true); stack_.pop_back(); }
                stack_.push_back(p.scene);
                enter(p.scene.get());
                break;
            case Change::Fade:
                if (stack_.empty()) { stack_.push_back(p.scene); enter(p.scene.get()); break; }
                fade_.active = true;
                fade_.out = stack_.back();
                fade_.elapsed = 0;
                fade_.duration = p.duration > 0 ? p.duration : 0.5f;
                stack_.back() = p.scene;
                enter(p.scene.get());
                // Its first frame is the fade's middle: its art is made ready meanwhile.
                warmUp(p.scene.get());
                break;
            case Change::Push:
                if (!stack_.empty()) leave(stack_.back().get(), false);
                stack_.push_back(p.scene);
                enter(p.scene.get());
                break;
            case Change::Pop:
                if (stack_.size() <= 1) { ENG_LOG("popScene with a single scene: ignored"); break; }
                leave(stack_.back().get(), true);
                stack_.pop_back();
                enter(stack_.back().get());
                break;
        }
    }
}

namespace {

// Images made ready one upload a step. Every picture still to decode is asked for at each step,
// so the platform decodes them side by side in the background; whichever is decoded uploads.
struct PrepareImages {
    std::vector<std::weak_ptr<Texture>> images;
    std::vector<bool> done;

    WorkAhead::Step operator()(RenderDevice& device) {
        done.resize(images.size(), false);
        bool left = false;
        for (size_t i = 0; i < images.size(); ++i) {
            if (done[i]) continue;
            auto image = images[i].lock();
            if (!image || image->onDevice(device)) { done[i] = true; continue; }
            if (image->prepare(device) == WorkAhead::Step::Waiting) { left = true; continue; }
            done[i] = true;
            // One upload a step: the budget decides whether another comes in this frame.
            for (size_t k = i + 1; k < images.size() && !left; ++k) left = !done[k];
            return left ? WorkAhead::Step::More : WorkAhead::Step::Done;
        }
        return left ? WorkAhead::Step::Waiting : WorkAhead::Step::Done;
    }
};

}  // namespace

void Director::prepareArt(const std::vector<std::string>& imageNames, const std::vector<TextAhead>& texts) {
    if (!RenderContext::get().drawing()) return;  // nothing is drawn: nothing to make ahead
    auto held = std::make_shared<std::vector<std::shared_ptr<Texture>>>();
    for (const std::string& name : imageNames) held->push_back(scene_.textures.get(name));
    WorkAhead::get().add(PrepareImages{{held->begin(), held->end()}, {}});
    std::weak_ptr<std::vector<std::shared_ptr<Texture>>> into = held;
    WorkAhead::get().add([texts, into, next = size_t(0)](RenderDevice&) mutable {
        auto keep = into.lock();
        if (!keep || next >= texts.size()) return WorkAhead::Step::Done;
        const TextAhead& t = texts[next++];
        Ref<Label> label(Label::createWithTTF(t.text, t.font, t.size));
        if (auto made = label->prerender(t.text)) keep->push_back(std::move(made));
        return next < texts.size() ? WorkAhead::Step::More : WorkAhead::Step::Done;
    });
    held_.push_back({std::move(held), nullptr});
}

void Director::warmUp(Scene* scene) {
    if (!scene || !RenderContext::get().drawing()) return;
    // What the scene draws, gathered once: its sprites' and particles' images and its labels.
    std::vector<std::weak_ptr<Texture>> images;
    std::vector<Ref<Label>> labels;
    std::function<void(Node*)> walk = [&](Node* node) {
        if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->texture() && !sprite->imageName().empty())
            images.push_back(scene_.textures.get(sprite->imageName()));
        else if (auto* label = dynamic_cast<Label*>(node)) labels.push_back(Ref<Label>(label));
        else if (auto* burst = dynamic_cast<ParticleSystem*>(node); burst && !burst->config().texture.empty())
            images.push_back(scene_.textures.get(burst->config().texture));
        for (Node* child : node->children()) walk(child);
    };
    walk(scene);
    WorkAhead::get().add(PrepareImages{std::move(images), {}});
    WorkAhead::get().add([labels](RenderDevice&) mutable {
        if (labels.empty()) return WorkAhead::Step::Done;
        labels.back()->rasteriseAhead();
        labels.pop_back();
        return labels.empty() ? WorkAhead::Step::Done : WorkAhead::Step::More;
    });
}

void Director::tick(float dt) {
    if (!loopRunning_) return;
    FrameStats::Scope timed(stats_, FrameStats::Scope::Tick);
    // Work ahead runs after drawn frames; where none are drawn its jobs only wait (what they
    // would have made, a drawing makes).
    if (!RenderContext::get().drawing()) {
        WorkAhead::get().clear();
        held_.clear();
    }
    // Before this frame's updates: an answer that comes back while the frame that sent its
    // request still runs waits for the next frame, however fast the peer, so runs replay alike.
    HttpClient::instance().pump();
    scene_.scheduler.beginFrame();
    applyPending();
    scene_.time += dt;
    ++RenderContext::get().frame;
    scene_.actions.update(dt);
    scene_.scheduler.update(dt);
    if (fade_.active) {
        fade_.elapsed += dt;
        if (fade_.elapsed + 1e-6 >= fade_.duration) {
            Ref<Scene> out = fade_.out;
            fade_ = Fade{};
            leave(out.get(), true);
        }
    }
    for (auto& r : captureResults_) r();
    captureResults_.clear();
    if (!captures_.empty()) {
        auto pending = std::move(captures_);
        captures_.clear();
        for (auto& c : pending) {
            bool ok = renderToPng(c.path);
            auto done = c.done;
            std::string path = c.path;
            captureResults_.push_back([done, ok, path] { if (done) done(ok, path); });
        }
    }
    Object::drainPool();
    // Once a second, after this frame's dead nodes let go of their images.
    if (frames() % 60 == 0) scene_.textures.trimUnused();
}

void Director::render(RenderDevice& device) {
    std::optional<FrameStats::Scope> timed;
    if (!capturing_) timed.emplace(stats_, FrameStats::Scope::Draw);
    Size px = frameSize_;
    queue_.reset(worldToPixels(px), px);
    Scene* scene = runningScene();
    float black = 0;
    if (fade_.active) {
        float half = fade_.duration * 0.5f;
        if (fade_.elapsed < half) { scene = fade_.out.get(); black = fade_.elapsed / half; }
        else black = 1 - (fade_.elapsed - half) / half;
    }
    if (scene) scene->visit(queue_, Affine::identity(), 255, Color3B::white());
    if (black > 0) {
        Vec2 c[4] = {{0, 0}, {scene_.visibleSize.width, 0}, {scene_.visibleSize.width, scene_.visibleSize.height}, {0, scene_.visibleSize.height}};
        queue_.addQuad(whiteTexture(), c, 0, 0, 1, 1, {0, 0, 0, uint8_t(std::clamp(black, 0.0f, 1.0f) * 255)});
    }
    device.beginFrame(int(px.width), int(px.height), {0, 0, 0, 255});
    const RenderQueue::Submitted drawn = queue_.submit(device);
    device.endFrame();
    stats_.setDrawn(drawn.drawCalls, drawn.quads);
    RenderContext::get().drawnFrame = RenderContext::get().frame;
    RenderContext::get().anyDrawn = true;
    RenderContext::get().device = &device;
    if (capturing_) return;
    // The frame's own work is done: what is left of its time makes art ahead.
    WorkAhead::get().run(device, WorkAhead::kFrameBudget);
    // Art made ready for the screen after the one that asked: once that one is no longer on top
    // and its successor has drawn a frame, the successor's own sprites and labels hold it.
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](Held& h) {
                    if (!h.owner) h.owner = runningScene();
                    return h.owner != runningScene();
                }),
                held_.end());
}

// Prefers the installed device. The factory's result is kept and reused until releaseDevice()
// drops it.
RenderDevice* Director::captureDevice() {
    if (device_) return device_;
    if (!offscreen_ && offscreenFactory_) offscreen_ = offscreenFactory_();
    return offscreen_;
}

// Draws the scene afresh instead of reading back the last frame, so it also works when nothing has
// been rendered yet.
bool Director::renderToPng(const std::string& path) {
    RenderDevice* dev = captureDevice();
    if (!dev || !imageCodec()) { ENG_LOG("screen capture unavailable: no renderer"); return false; }
    capturing_ = true;
    render(*dev);
    capturing_ = false;
    Image img;
    if (!dev->readPixels(img) || !imageCodec()->savePng(path, img)) {
        ENG_LOG("screen capture to '%s' failed", path.c_str());
        return false;
    }
    return true;
}

void Director::captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done) {
    captures_.push_back({path, std::move(done)});
}

void Director::touchPhase(TouchPhase phase, int id, float px, float py) {
    FrameStats::Scope timed(stats_, FrameStats::Scope::Event);
    Vec2 w = pixelToWorld(px, py);
    Touch* t = nullptr;
    if (phase == TouchPhase::Began) {
        auto& slot = touches_[id];
        // A second press with the same id replaces the old touch.
        slot = std::make_unique<Touch>();
        t = slot.get();
        t->id_ = id;
        t->start_ = t->previous_ = t->location_ = w;
    } else {
        auto it = touches_.find(id);
        // Happens when no press was recorded for the id, for instance after reset() cleared the
        // touches.
        if (it == touches_.end()) return;
        t = it->second.get();
        t->previous_ = t->location_;
        t->location_ = w;
    }
    // Input is not delivered during a fade or while the loop is stopped.
    if (!fade_.active && loopRunning_) scene_.events.dispatchTouches(phase, {t});
    // Erased only after dispatch, because t points into the map. This runs during a fade too, so a
    // finger lifted then leaves no stale entry.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);
}

void Director::touchBegan(int id, float px, float py) { touchPhase(TouchPhase::Began, id, px, py); }
void Director::touchMoved(int id, float px, float py) { touchPhase(TouchPhase::Moved, id, px, py); }
void Director::touchEnded(int id, float px, float py) { touchPhase(TouchPhase::Ended, id, px, py); }
void Director::touchCancelled(int id, float px, float py) { touchPhase(TouchPhase::Cancelled, id, px, py); }

// A key event that arrives during a fade or while the loop is stopped is dropped, not saved for
// later.
void Director::keyEvent(KeyCode key, bool pressed) {
    FrameStats::Scope timed(stats_, FrameStats::Scope::Event);
    if (!fade_.active && loopRunning_) scene_.events.dispatchKey(key, pressed);
}

void Director::reset() {
    pending_.clear();
    if (fade_.active) { leave(fade_.out.get(), true); fade_ = Fade{}; }
    while (!stack_.empty()) { leave(stack_.back().get(), true); stack_.pop_back(); }
    touches_.clear();
    captures_.clear();
    WorkAhead::get().clear();
    held_.clear();
    captureResults_.clear();
    Object::drainPool();
    RenderContext::get().anyDrawn = false;  // a new run has drawn nothing yet
}

}  // namespace eng
