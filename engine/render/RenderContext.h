#pragma once
#include <cstdint>
#include <vector>

namespace eng {

class ImageCodec;
class RenderDevice;
class Texture;

/// What textures need from the engine around them: the image codec the backend installed, the
/// frame count (idle textures are dropped by it) and the register of live textures (through which
/// a device is released safely). The Director fills it in each frame; render code never reaches
/// above this folder for them.
class RenderContext {
public:
    static RenderContext& get();

    ImageCodec* imageCodec = nullptr;
    uint64_t frame = 0;

    void track(Texture* t, bool alive);
    /// Every live texture forgets its handle on the device.
    void forgetDevice(RenderDevice& device);

private:
    RenderContext() = default;
    std::vector<Texture*> live_;
};

}  // namespace eng
