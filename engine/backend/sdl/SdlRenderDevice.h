#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/Backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace eng {

/// Where a frame of frameW x frameH pixels lands in an output of outW x outH pixels: scaled
/// uniformly to fit and centred (bars on the long side).
struct Letterbox {
    float scale = 1, offsetX = 0, offsetY = 0;
    static Letterbox fit(int frameW, int frameH, int outW, int outH);
    bool identity() const { return scale == 1 && offsetX == 0 && offsetY == 0; }
    /// Output pixel -> frame pixel.
    void toFrame(float ox, float oy, float& fx, float& fy) const {
        fx = (ox - offsetX) / scale;
        fy = (oy - offsetY) / scale;
    }
};

/// The render device on SDL_Renderer. Two flavours: on a window (whatever renderer SDL picks,
/// the frame letterboxed into the window), and offscreen (the software renderer, no display
/// needed) for the headless screenshots.
class SdlRenderDevice : public RenderDevice {
public:
    /// A renderer on the window, presenting on vsync if asked and offered; null (and a log
    /// line) if SDL cannot make one.
    static std::unique_ptr<SdlRenderDevice> createForWindow(SDL_Window* window, bool vsync = false);
    /// A software renderer on a surface of w x h pixels.
    static std::unique_ptr<SdlRenderDevice> createOffscreen(int width, int height);
    ~SdlRenderDevice() override;

    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override;
    void beginFrame(int pixelWidth, int pixelHeight, Color4B clear) override;
    void setClip(int x, int y, int w, int h) override;
    void drawQuads(TextureId texture, BlendMode blend, const Vertex* vertices, size_t quadCount) override;
    void endFrame() override;
    bool readPixels(Image& out) override;
    uint64_t texturesCreated() const override { return created_; }
    void aboutToUpload(size_t bytes) override;

    /// Shows the frame (window flavour; nothing offscreen).
    void present();
    /// The output size in pixels (the window's drawable size, or the offscreen frame).
    void outputSize(int& w, int& h) const;
    /// How the last frame sat in the output.
    const Letterbox& letterbox() const { return box_; }
    SDL_Renderer* renderer() const { return renderer_; }
    size_t liveTextures() const { return textures_.size(); }
    /// SDL draw calls issued in the last frame (batching shows here).
    uint64_t drawCalls() const { return drawCalls_; }
    /// Scratch textures made for the copies SDL's software renderer would make temporaries for.
    uint64_t scratchesMade() const { return scratchesMade_; }
    /// Whether presents wait for the display's vsync (as the renderer reports it).
    bool vsync() const { return vsync_; }
    void setVsync(bool on);

private:
    /// The frame's rectangle in the output (inside the bars).
    SDL_Rect frameRect() const;
    struct Tex {
        SDL_Texture* texture;
        int width, height;
        int blend;     // SDL blend mode last set, -1 = none yet
        uint32_t mod;  // colour and alpha modulation last set, packed RGBA
    };
    SdlRenderDevice() = default;
    bool ensureTarget(int w, int h);
    SDL_Texture* createFrameFormatTexture(const Image& image);
    void drawGeometry(Tex& tex, const Vertex* v, size_t quads);
    bool drawRect(Tex& tex, const Vertex* v);
    struct Scratch {
        Tex tex{nullptr, 0, 0, -1, 0};
        uint32_t format = 0;
    };
    bool copyThroughScratch(Tex& tex, const SDL_Rect& src, const SDL_FRect& dst, Color4B mod, int flip);
    bool turnThroughScratch(Tex& tex, const SDL_Rect& src, const SDL_FRect& dst, bool clockwise, int flip, Color4B mod);
    bool scaleIntoScratch(Tex& tex, const SDL_Rect& src, Scratch& into, int w, int h, Color4B mod);
    // The frame's clip as it stands; drawing into a scratch resets it, backToFrameTarget sets it again.
    struct FrameClip;  // defined beside the code, which sees SDL's rectangle
    FrameClip frameClip() const;
    // Of r, what the frame and its clip let through; false when nothing.
    bool shownPart(const SDL_Rect& r, const FrameClip& clip, SDL_Rect& shown) const;
    void backToFrameTarget(const FrameClip& clip);
    bool ensureScratch(Scratch& s, int w, int h, uint32_t format, int access);
    void dropScratches();
    void setBlend(Tex& tex, int mode);
    void setMod(Tex& tex, Color4B c);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;   // offscreen: the software renderer's own surface
    SDL_Texture* target_ = nullptr;    // offscreen: the frame is drawn here, any size
    bool offscreen_ = false;
    // Filtering of scaled and turned images. The software renderer turns nearest-sampled images
    // twice as fast and then matches its own geometry path, so captures stay crisp and cheap.
    bool smooth_ = false;
    // The software renderer copies rectangles twice as fast as it draws triangles; a GPU draws a
    // whole batch of triangles in one call faster than one copy per quad.
    bool copyRects_ = false;
    bool vsync_ = false;
    int targetW_ = 0, targetH_ = 0;
    int outW_ = 0, outH_ = 0;  // the surface drawn on this frame (window or target_)
    int frameW_ = 0, frameH_ = 0;
    Letterbox box_;

    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextId_ = 1;
    uint64_t created_ = 0;
    // Software renderer: what SDL would scale, scale and flip, or scale and turn into temporaries
    // of its own (each a scratch's size only grows). Dropped before art of kArtBytes and more is
    // decoded or uploaded, when the game's memory peaks, and for a capture, a frame on its own
    // (headless screenshots); made again when next needed.
    Scratch scaled_, otherFormat_, flipped_, turned_;
    std::vector<uint32_t> turnRows_;  // rows of a scaled copy on their way into turned_
    uint64_t scratchesMade_ = 0;
    bool scratchFailed_ = false;  // logged once
    static constexpr size_t kArtBytes = size_t(1) << 20;
    uint64_t drawCalls_ = 0;
    std::vector<Vertex> scratch_, clamped_;
    std::vector<int> indices_;
};

}  // namespace eng
