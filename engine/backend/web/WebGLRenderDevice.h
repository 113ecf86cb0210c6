#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "FrameFit.h"
#include "render/Backend.h"

namespace eng {

/// The render device on a page's canvas through WebGL 1. Quads are drawn as indexed triangles
/// from one streamed vertex buffer, with the vertex colour multiplying the texture. The frame
/// (the Director's frame size) is fitted into the canvas's drawing buffer, centred, in case the
/// two differ.
class WebGLRenderDevice : public RenderDevice {
public:
    /// A WebGL context on the canvas (a CSS selector such as "#canvas"); null, with a log line,
    /// when the browser cannot make one.
    static std::unique_ptr<WebGLRenderDevice> create(const std::string& canvasSelector);
    ~WebGLRenderDevice() override;

    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override;
    void beginFrame(int pixelWidth, int pixelHeight, Color4B clear) override;
    void setClip(int x, int y, int w, int h) override;
    void drawQuads(TextureId texture, BlendMode blend, const Vertex* vertices, size_t quadCount) override;
    void endFrame() override;
    bool readPixels(Image& out) override;
    uint64_t texturesCreated() const override { return created_; }
    /// Pictures of the packs come straight from the browser's decoder (js/packs.js: decoded in
    /// the background with createImageBitmap, or the image element's picture when not decoded
    /// ahead), uploaded with texImage2D.
    TextureId createTextureFromFile(const std::string& path, int width, int height) override;
    bool prepareFile(const std::string& path) override;
    bool decodesFiles() const override { return true; }
    /// Copies through a framebuffer on the source (copyTexSubImage2D).
    bool canCopyTextures() const override { return true; }
    TextureId createBlankTexture(int width, int height) override;
    bool copyTexture(TextureId from, TextureId to, const std::vector<TextureCopy>& copies) override;

    /// The canvas's drawing buffer size in pixels.
    void outputSize(int& w, int& h) const;
    /// The context is gone (the browser took it back): nothing is drawn any more and textures
    /// are forgotten; calls are harmless no-ops.
    void markLost() { lost_ = true; }
    bool lost() const { return lost_; }
    /// Once the browser gives the context back: a new device on it, which takes the context over
    /// (textures upload again on first use, as for any new device). Null if it cannot be set up.
    std::unique_ptr<WebGLRenderDevice> rebuild();
    /// Draw calls of the last frame.
    uint64_t drawCalls() const { return drawCalls_; }

private:
    WebGLRenderDevice() = default;
    bool setUp();
    void applyBlend(BlendMode mode);
    /// A texture name with the engine's sampling set, bound; 0 when the device cannot make one.
    unsigned newTexture(int width, int height);

    intptr_t context_ = 0;
    bool ownsContext_ = true;
    unsigned program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, copyFramebuffer_ = 0;
    int scaleUniform_ = -1, offsetUniform_ = -1, samplerUniform_ = -1;
    int posAttrib_ = -1, uvAttrib_ = -1, colorAttrib_ = -1;
    int frameW_ = 0, frameH_ = 0;
    FrameFit fit_;  // where the frame sits in the drawing buffer
    int bufferH_ = 0;
    int maxSide_ = 0;
    int blend_ = -1;
    bool lost_ = false;
    std::unordered_set<TextureId> textures_;
    uint64_t created_ = 0;
    uint64_t drawCalls_ = 0;
};

}  // namespace eng
