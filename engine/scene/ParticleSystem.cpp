/*
 * Runs particle emitters described by property lists. create() resolves and parses the file, loads
 * the texture and returns a node even when the file can't be read. Once the node has entered the
 * tree, update() spawns particles through emit(), moves the live ones and drops those whose life
 * has run out. draw() then turns each particle into one textured quad. Config holds the settings
 * shared by the whole system, while every Particle carries its own randomised values and
 * per-second changes.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneContext.h"
#include "base/Log.h"
#include "base/Random.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "storage/FileLookup.h"
#include "storage/PropertyList.h"

namespace eng {

ParticleSystem::ParticleSystem() { setAnchorPoint({0.5f, 0.5f}); }

namespace {
// A value that is not an array leaves the default colour untouched, and a short array replaces
// only its leading channels.
void readColor(const PlistValue& v, float out[4]) {
    if (!v.isArray()) return;
    for (size_t i = 0; i < 4 && i < v.size(); ++i) out[i] = std::clamp(v.at(i).asFloat(), 0.0f, 1.0f);
}
}  // namespace

ParticleSystem::Config ParticleSystem::parseConfig(const PlistValue& r) {
    Config c;
    // Absent keys keep the defaults of Config, so a file needs to name only what differs.
    auto num = [&](const char* key, float& out) { if (r.has(key)) out = r[key].asFloat(); };
    if (r.has("texture")) c.texture = r["texture"].asString();
    num("duration", c.duration);
    // The cap bounds memory and the work per frame; 0 gives a system that never emits.
    if (r.has("maxParticles")) c.maxParticles = std::clamp(r["maxParticles"].asInt(), 0, 5000);
    num("emissionRate", c.emissionRate);
    num("lifespan", c.lifespan); num("lifespanVariance", c.lifespanVar);
    num("angle", c.angle); num("angleVariance", c.angleVar);
    num("speed", c.speed); num("speedVariance", c.speedVar);
    num("gravityX", c.gravityX); num("gravityY", c.gravityY);
    num("radialAccel", c.radialAccel); num("radialAccelVariance", c.radialAccelVar);
    num("tangentialAccel", c.tangentialAccel); num("tangentialAccelVariance", c.tangentialAccelVar);
    num("startSize", c.startSize); num("startSizeVariance", c.startSizeVar);
    num("endSize", c.endSize); num("endSizeVariance", c.endSizeVar);
    num("startSpin", c.startSpin); num("startSpinVariance", c.startSpinVar);
    num("endSpin", c.endSpin); num("endSpinVariance", c.endSpinVar);
    readColor(r["startColor"], c.startColor); readColor(r["startColorVariance"], c.startColorVar);
    readColor(r["endColor"], c.endColor); readColor(r["endColorVariance"], c.endColorVar);
    num("sourcePositionVarianceX", c.posVarX); num("sourcePositionVarianceY", c.posVarY);
    if (r.has("blendAdditive")) c.additive = r["blendAdditive"].asBool();
    // The floor must come before the next line, which divides by the lifespan.
    if (c.lifespan <= 0.01f) c.lifespan = 0.01f;
    // A negative rate, the default, is derived so that the system stays about full: 100 particles
    // living 2 s give 50 per second.
    if (c.emissionRate < 0) c.emissionRate = float(c.maxParticles) / c.lifespan;
    return c;
}

ParticleSystem* ParticleSystem::create(const std::string& plistName) {
    auto* p = new ParticleSystem();
    // Takes a single draw from the shared engine, however many particles follow.
    p->rng_.seed(Random::engine()());
    std::string error;
    auto path = FileLookup::instance().resolve(plistName);
    PlistValue root;
    if (path) root = loadPlistFile(*path, &error);
    if (!path || !root.isDict()) {
        ENG_LOG("particle file '%s' unreadable (%s): effect disabled", plistName.c_str(),
                path ? error.c_str() : "missing");
        // With no room for particles, emitting_ becomes false below and the caller still gets a
        // usable node that draws nothing.
        p->config_.maxParticles = 0;
    } else {
        p->config_ = parseConfig(root);
    }
    // The name comes from file content, so it is checked before it reaches the texture cache. An
    // empty name leaves texture_ null, and draw() then uses the white texture.
    if (!p->config_.texture.empty() && !FileLookup::isAssetName(p->config_.texture)) {
        ENG_LOG("particle file '%s' names the texture '%s', which is not a name under the assets: refused, drawing plain dots",
                plistName.c_str(), Log::brief(p->config_.texture).c_str());
        p->config_.texture.clear();
    }
    if (!p->config_.texture.empty()) p->texture_ = SceneContext::get().textures.get(p->config_.texture);
    p->emitting_ = p->config_.maxParticles > 0;
    return p;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Uniform offset between -v and v. A zero variance returns early and uses up nothing from the
// random stream.
float ParticleSystem::var(float v) {
    if (v == 0) return 0;
    return std::uniform_real_distribution<float>(-v, v)(rng_);
}

void ParticleSystem::resetSystem() {
    // Tests the limit again, so a system disabled by create() stays disabled after a reset.
    emitting_ = config_.maxParticles > 0;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Leaves particles_ alone; update() keeps ageing them until they expire.
void ParticleSystem::stopSystem() {
    emitting_ = false;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::emit() {
    const Config& c = config_;
    Particle p{};
    // Life must stay above zero because the size, spin and colour changes below are divided by it.
    p.life = std::max(0.01f, c.lifespan + var(c.lifespanVar));
    p.pos = {var(c.posVarX), var(c.posVarY)};
    float a = degToRad(c.angle + var(c.angleVar));
    float sp = c.speed + var(c.speedVar);
    p.dir = {std::cos(a) * sp, std::sin(a) * sp};
    p.radialAccel = c.radialAccel + var(c.radialAccelVar);
    p.tangentialAccel = c.tangentialAccel + var(c.tangentialAccelVar);
    p.size = std::max(0.0f, c.startSize + var(c.startSizeVar));
    // A negative end size means the particle keeps its starting size, which makes sizeDelta 0.
    float end = c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + var(c.endSizeVar));
    // Changes are stored per second: size 20 shrinking to 0 over 2 s gives -10.
    p.sizeDelta = (end - p.size) / p.life;
    p.spin = c.startSpin + var(c.startSpinVar);
    p.spinDelta = (c.endSpin + var(c.endSpinVar) - p.spin) / p.life;
    for (int i = 0; i < 4; ++i) {
        p.color[i] = std::clamp(c.startColor[i] + var(c.startColorVar[i]), 0.0f, 1.0f);
        float e = std::clamp(c.endColor[i] + var(c.endColorVar[i]), 0.0f, 1.0f);
        p.colorDelta[i] = (e - p.color[i]) / p.life;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (emitting_) {
        // Despite its name this is the time between two particles: 50 per second gives 0.02 s.
        float rate = 1.0f / std::max(0.001f, config_.emissionRate);
        emitCounter_ += dt;
        // Time not yet spent carries over to the next frame. With 0.02 s per particle, a frame of
        // 0.05 s emits two and keeps 0.01 s.
        while (emitCounter_ > rate && int(particles_.size()) < config_.maxParticles) {
            emit();
            emitCounter_ -= rate;
        }
        // While the system is full, at most one interval is saved up; otherwise a burst would
        // follow as soon as particles die.
        if (int(particles_.size()) >= config_.maxParticles) emitCounter_ = std::min(emitCounter_, rate);
        elapsed_ += dt;
        // A negative duration emits without end.
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    }
    for (auto& p : particles_) {
        p.life -= dt;
        // A particle exactly at the origin has no outward direction, so it gets no radial or
        // tangential pull and a zero vector is not normalised.
        Vec2 radial = p.pos.lengthSquared() > 0 ? p.pos.normalized() : Vec2{};
        // The outward direction turned a quarter turn counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential{-radial.y, radial.x};
        Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + Vec2{config_.gravityX, config_.gravityY};
        // Velocity changes first, so the move below already uses this frame's acceleration.
        p.dir += acc * dt;
        p.pos += p.dir * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.spin += p.spinDelta * dt;
        for (int i = 0; i < 4; ++i) p.color[i] = std::clamp(p.color[i] + p.colorDelta[i] * dt, 0.0f, 1.0f);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
                     particles_.end());
    // Must stay the last statement, since removal can destroy this node.
    if (autoRemove_ && !emitting_ && particles_.empty()) removeFromParent(true);
}

void ParticleSystem::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    Texture* tex = texture_ ? texture_.get() : SceneContext::get().whiteTexture();
    // Particle positions count from the anchor point, while the world transform starts at the
    // node's bottom-left corner.
    Vec2 centre{anchorPoint().x * contentSize().width, anchorPoint().y * contentSize().height};
    for (const auto& p : particles_) {
        float h = p.size * 0.5f;
        float r = degToRad(p.spin), cs = std::cos(r), sn = std::sin(r);
        auto corner = [&](float x, float y) {
            // Positive spin turns clockwise: at 90 degrees the point (1, 0) goes to (0, -1).
            Vec2 q{x * cs + y * sn, -x * sn + y * cs};
            return world.apply(centre + p.pos + q);
        };
        Vec2 c[4] = {corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h)};
        // Particle channels run from 0 to 1 and the node's from 0 to 255, so alpha 0.5 at full
        // opacity gives 127.
        Color4B col{uint8_t(p.color[0] * color.r), uint8_t(p.color[1] * color.g), uint8_t(p.color[2] * color.b),
                    uint8_t(p.color[3] * opacity)};
        queue.addQuad(tex, c, 0, 0, 1, 1, col, config_.additive ? BlendMode::Additive : BlendMode::Alpha);
    }
}

}  // namespace eng
