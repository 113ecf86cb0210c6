#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scene/Node.h"

namespace eng {

class Texture;
class PlistValue;

/// A particle emitter read from a property-list file (format in docs/particles.md).
/// Particles live in the emitter's own space. It has its own random stream, seeded from the
/// shared one when created, so effects never shift the game's draws.
class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistName);
    const char* typeName() const override { return "Particles"; }

    void resetSystem();  ///< restart emission from the beginning
    void stopSystem();   ///< stop emitting; live particles fade out
    bool isActive() const { return emitting_; }
    size_t particleCount() const { return particles_.size(); }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }

    void update(float dt) override;
    void onEnter() override;
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

    struct Config {
        std::string texture = "";
        float duration = -1;
        int maxParticles = 100;
        float emissionRate = -1;
        float lifespan = 1, lifespanVar = 0;
        float angle = 90, angleVar = 0;
        float speed = 100, speedVar = 0;
        float gravityX = 0, gravityY = 0;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        float startSize = 20, startSizeVar = 0, endSize = -1, endSizeVar = 0;
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
        float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
        float posVarX = 0, posVarY = 0;
        bool additive = false;
    };
    static Config parseConfig(const PlistValue& root);
    const Config& config() const { return config_; }

protected:
    ParticleSystem();

private:
    struct Particle {
        Vec2 pos, dir;
        float radialAccel, tangentialAccel;
        float life, size, sizeDelta, spin, spinDelta;
        float color[4], colorDelta[4];
    };
    float var(float v);
    void emit();

    Config config_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool emitting_ = false;
    bool autoRemove_ = false;
    float elapsed_ = 0, emitCounter_ = 0;
};

}  // namespace eng
