#pragma once
#include <cstdint>
#include <vector>

namespace eng {

class ImageCodec;
class RenderDevice;
class Texture;

/// What textures need from the engine around them: the image codec the backend installed, the
/// frame count (idle textures are dropped by it), the last frame drawn and the register of live
/// textures (through which a device is released safely). The Director fills it in each frame;
/// render code never reaches above this folder for them.
class RenderContext {
public:
    static RenderContext& get();

    ImageCodec* imageCodec = nullptr;
    uint64_t frame = 0;
    /// The last frame drawn, if any has been since the run began: headless runs draw only
    /// their screenshots.
    uint64_t drawnFrame = 0;
    bool anyDrawn = false;
    /// Whether frames are being drawn: the last one was (work made ahead for a drawing is
    /// wasted where nothing draws).
    bool drawing() const { return anyDrawn && drawnFrame + 1 >= frame; }
    /// The device the last frame was drawn on, until it is released.
    RenderDevice* device = nullptr;

    void track(Texture* t, bool alive);
    /// Every live texture forgets its handle on the device.
    void forgetDevice(RenderDevice& device);

private:
    RenderContext() = default;
    std::vector<Texture*> live_;
};

}  // namespace eng
