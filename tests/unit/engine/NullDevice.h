#pragma once
// A device that draws nothing and counts the textures made on it: for tests of what is made,
// not of pixels.
#include <cstdint>

#include "render/Backend.h"

class NullDevice : public eng::RenderDevice {
public:
    eng::TextureId createTexture(const eng::Image&) override { return eng::TextureId(++created); }
    void destroyTexture(eng::TextureId) override {}
    void beginFrame(int, int, eng::Color4B) override {}
    void setClip(int, int, int, int) override {}
    void drawQuads(eng::TextureId, eng::BlendMode, const eng::Vertex*, size_t) override {}
    void endFrame() override {}
    bool readPixels(eng::Image&) override { return false; }
    uint64_t texturesCreated() const override { return created; }
    uint64_t created = 0;
};
