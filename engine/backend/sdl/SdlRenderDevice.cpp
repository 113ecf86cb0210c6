#include "SdlRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/Log.h"

namespace eng {

// drawGeometry passes the colours inside the vertex array to SDL through a pointer cast, without
// copying. Only the size is checked here; the channel order must stay r, g, b, a as well.
static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

namespace {

// One number per colour makes setMod's comparison a single test: {255, 128, 0, 255} packs to
// 0xFF8000FF.
constexpr uint32_t pack(Color4B c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; }

// Decoded images and texture pixels are large and come and go with every screen. Kept in the
// heap, the holes they left held the game's peak several MB high; mapped from the system, each
// goes back the moment it is freed, so screen changes need no trimming. A fixed threshold also
// stops glibc raising it to the largest block freed. SDL's temporaries for turned copies (0.7 MB
// at 1080 x 1920) stay under it and reuse heap memory frame after frame; the big ones it made
// for overhanging and flipped copies are our scratches now (copyThroughScratch).
void mapLargeBlocks() {
#ifdef __GLIBC__
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

bool near(float a, float b, float eps) { return std::fabs(a - b) <= eps; }

// A texel edge expressed in pixels must be whole for a source rectangle.
// Mirrors w x h pixels of 32 bits in place.
void mirror(uint8_t* pixels, int pitch, int w, int h, bool across, bool upDown) {
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch)); };
    if (upDown)
        for (int y = 0; y < h / 2; ++y) std::swap_ranges(row(y), row(y) + w, row(h - 1 - y));
    if (across)
        for (int y = 0; y < h; ++y) std::reverse(row(y), row(y) + w);
}

// A texel edge expressed in pixels must be whole for a source rectangle.
bool wholeTexel(float t, int size, int& out) {
    // With a 64 pixel side, 0.25 gives 16 and passes, while 0.3 gives 19.2, which is 0.2 away from
    // 19 and fails. The output is written in both cases, so callers must look at the result first.
    float p = t * float(size);
    out = int(std::lround(p));
    return std::fabs(p - float(out)) < 0.01f;
}

}  // namespace

// The smaller of the two ratios wins, so the frame fits both ways. A 640x480 frame in 1920x1080
// has ratios 3 and 2.25: scale 2.25, width 1440, offsetX (1920 - 1440) / 2 = 240, offsetY 0.
Letterbox Letterbox::fit(int frameW, int frameH, int outW, int outH) {
    Letterbox b;
    // Empty sizes, such as the 0x0 that outputSize reports on failure, give the identity
    // placement, and nothing is divided by zero.
    if (frameW <= 0 || frameH <= 0 || outW <= 0 || outH <= 0) return b;
    if (frameW == outW && frameH == outH) return b;
    b.scale = std::min(float(outW) / float(frameW), float(outH) / float(frameH));
    // Offsets are floored to whole pixels, so an odd leftover puts the extra pixel in the right or
    // bottom bar.
    b.offsetX = std::floor((float(outW) - float(frameW) * b.scale) * 0.5f);
    b.offsetY = std::floor((float(outH) - float(frameH) * b.scale) * 0.5f);
    return b;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::createForWindow(SDL_Window* window, bool vsync) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!r) r = SDL_CreateRenderer(window, -1, sync);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        ENG_LOG("cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
    d->renderer_ = r;
    d->smooth_ = true;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        d->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        ENG_LOG("renderer: %s%s", info.name, d->vsync_ ? ", vsync" : "");
        d->copyRects_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (d->copyRects_) mapLargeBlocks();
    }
    return d;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::createOffscreen(int width, int height) {
    // The renderer's own surface stays tiny: frames go to a target texture that follows the
    // frame size, so a size change never loses the uploaded textures.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        ENG_LOG("cannot create an offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        ENG_LOG("cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
    d->renderer_ = r;
    d->surface_ = s;
    d->offscreen_ = true;
    d->copyRects_ = true;
    mapLargeBlocks();
    if (!d->ensureTarget(std::max(width, 1), std::max(height, 1))) return nullptr;
    return d;
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    dropScratches();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Keeps the current target when the size is unchanged, so a steady frame size costs no allocation
// per frame.
bool SdlRenderDevice::ensureTarget(int w, int h) {
    if (target_ && targetW_ == w && targetH_ == h) return true;
    if (target_) {
        // The old texture may still be the render target, so it is detached before it is
        // destroyed.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target_);
    }
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
        ENG_LOG("cannot create a %dx%d offscreen frame: %s", w, h, SDL_GetError());
        targetW_ = targetH_ = 0;
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    return true;
}

void SdlRenderDevice::outputSize(int& w, int& h) const {
    if (offscreen_) { w = targetW_; h = targetH_; return; }
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
}

void SdlRenderDevice::aboutToUpload(size_t bytes) {
    if (bytes >= kArtBytes) dropScratches();
}

TextureId SdlRenderDevice::createTexture(const Image& image) {
    if (!image.valid()) return 0;
    aboutToUpload(size_t(image.width) * size_t(image.height) * 4);
    SDL_Texture* t = copyRects_ ? createFrameFormatTexture(image) : nullptr;
    if (!t) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            ENG_LOG("cannot wrap %dx%d pixels: %s", image.width, image.height, SDL_GetError());
            return 0;
        }
        // The renderer picks its own best format, so drawing never converts pixels again.
        t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    }
    if (!t) {
        ENG_LOG("cannot create a %dx%d texture: %s", image.width, image.height, SDL_GetError());
        return 0;
    }
    SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    TextureId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    textures_[id] = Tex{t, image.width, image.height, -1, pack({255, 255, 255, 255})};
    ++created_;
    return id;
}

SDL_Texture* SdlRenderDevice::createFrameFormatTexture(const Image& image) {
    // The software renderer would keep the pixels as they come (RGBA), converting at every copy
    // and scaling flipped copies into a scratch of another format than the rest: converted once
    // here, straight into the texture, into the ARGB its frames are in.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, image.width,
                                       image.height);
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    const bool ok = SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                      image.width * 4, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(t);
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void SdlRenderDevice::destroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

void SdlRenderDevice::beginFrame(int w, int h, Color4B clear) {
    frameW_ = w;
    frameH_ = h;
    drawCalls_ = 0;
    if (offscreen_) {
        ensureTarget(std::max(w, 1), std::max(h, 1));
        SDL_SetRenderTarget(renderer_, target_);
    }
    outputSize(outW_, outH_);
    box_ = offscreen_ ? Letterbox{} : Letterbox::fit(w, h, outW_, outH_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (box_.identity()) {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_FRect r{box_.offsetX, box_.offsetY, float(w) * box_.scale, float(h) * box_.scale};
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRectF(renderer_, &r);
        // The bars stay black: nothing the game draws beyond its frame (planes coming in, the
        // banner's room below the bottom edge) may show in them.
        const SDL_Rect frame = frameRect();
        SDL_RenderSetClipRect(renderer_, &frame);
    }
}

// Rounds outwards, so an output pixel the frame covers only in part still belongs to it.
SDL_Rect SdlRenderDevice::frameRect() const {
    const float x1 = box_.offsetX + float(frameW_) * box_.scale, y1 = box_.offsetY + float(frameH_) * box_.scale;
    const int x = int(std::floor(box_.offsetX)), y = int(std::floor(box_.offsetY));
    return {x, y, int(std::ceil(x1)) - x, int(std::ceil(y1)) - y};
}

// Takes frame pixels. A width or height of zero or less lifts the clip, though in a letterboxed
// window the frame's rectangle stays as the limit.
void SdlRenderDevice::setClip(int x, int y, int w, int h) {
    const SDL_Rect frame = frameRect();
    if (w <= 0 || h <= 0) {
        SDL_RenderSetClipRect(renderer_, box_.identity() ? nullptr : &frame);
        return;
    }
    SDL_Rect r{x, y, w, h};
    if (!box_.identity()) {
        // Edges are rounded outwards after scaling. With scale 1.5 and offset 10, x = 1 and w = 3
        // run from 11.5 to 16, giving a clip at 11 that is 5 wide.
        float x0 = float(x) * box_.scale + box_.offsetX, y0 = float(y) * box_.scale + box_.offsetY;
        float x1 = float(x + w) * box_.scale + box_.offsetX, y1 = float(y + h) * box_.scale + box_.offsetY;
        r = {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1) - std::floor(x0)),
             int(std::ceil(y1) - std::floor(y0))};
        SDL_Rect inside{};
        // A clip wholly inside the bars becomes an empty rectangle, not a missing one, which would
        // let everything through.
        if (!SDL_IntersectRect(&r, &frame, &inside)) inside = {frame.x, frame.y, 0, 0};
        r = inside;
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::setBlend(Tex& t, int mode) {
    if (t.blend == mode) return;
    SDL_SetTextureBlendMode(t.texture, SDL_BlendMode(mode));
    t.blend = mode;
}

void SdlRenderDevice::setMod(Tex& t, Color4B c) {
    uint32_t m = pack(c);
    if (m == t.mod) return;
    SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    t.mod = m;
}

void SdlRenderDevice::drawQuads(TextureId texture, BlendMode blend, const Vertex* vertices, size_t quadCount) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || quadCount == 0) return;
    Tex& t = it->second;
    setBlend(t, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const Vertex* v = vertices;
    if (!box_.identity()) {
        scratch_.assign(vertices, vertices + quadCount * 4);
        for (Vertex& p : scratch_) {
            p.x = p.x * box_.scale + box_.offsetX;
            p.y = p.y * box_.scale + box_.offsetY;
        }
        v = scratch_.data();
    }
    if (!copyRects_) {
        drawGeometry(t, v, quadCount);
        return;
    }
    // Rectangles (rotated or not) go through the copy path, which the software renderer does far
    // faster; runs of anything else become one geometry call.
    size_t runStart = 0, runLength = 0;
    for (size_t q = 0; q < quadCount; ++q) {
        const Vertex* quad = v + q * 4;
        if (drawRect(t, quad)) {
            if (runLength) drawGeometry(t, v + runStart * 4, runLength);
            runLength = 0;
        } else {
            if (!runLength) runStart = q;
            ++runLength;
        }
    }
    if (runLength) drawGeometry(t, v + runStart * 4, runLength);
}

bool SdlRenderDevice::drawRect(Tex& t, const Vertex* q) {
    const Color4B c = q[0].color;
    if (!(q[1].color == c && q[2].color == c && q[3].color == c)) return false;
    // Corners as the source image sees them: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    int order[4] = {0, 1, 2, 3};
    float e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y;
    float e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
    float len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
    if (len1 < 1e-4f || len2 < 1e-4f) return true;  // nothing visible to draw
    // A rectangle: opposite corners meet and the sides are square.
    if (!near(q[0].x + q[2].x, q[1].x + q[3].x, 0.02f) || !near(q[0].y + q[2].y, q[1].y + q[3].y, 0.02f)) return false;
    if (std::fabs(e1x * e2x + e1y * e2y) > 1e-3f * len1 * len2) return false;
    bool flipH = false, flipV = false;
    if (e1x * e2y - e1y * e2x < 0) {
        // Mirrored on screen: read the quad from its other side; its swapped texture coordinates
        // then ask for the horizontal flip.
        order[0] = 1; order[1] = 0; order[2] = 3; order[3] = 2;
        e1x = -e1x; e1y = -e1y;
    }
    const Vertex& tl = q[order[0]];
    const Vertex& tr = q[order[1]];
    const Vertex& bl = q[order[3]];
    if (!near(tl.u, bl.u, 1e-5f) || !near(tl.v, tr.v, 1e-5f) || !near(tr.u, q[order[2]].u, 1e-5f) ||
        !near(bl.v, q[order[2]].v, 1e-5f))
        return false;
    float u0 = tl.u, u1 = tr.u, v0 = tl.v, v1 = bl.v;
    if (u0 > u1) { std::swap(u0, u1); flipH = !flipH; }
    if (v0 > v1) { std::swap(v0, v1); flipV = !flipV; }
    int sx0, sx1, sy0, sy1;
    if (!wholeTexel(u0, t.width, sx0) || !wholeTexel(u1, t.width, sx1) || !wholeTexel(v0, t.height, sy0) ||
        !wholeTexel(v1, t.height, sy1) || sx1 <= sx0 || sy1 <= sy0)
        return false;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    float cx = (q[0].x + q[2].x) * 0.5f, cy = (q[0].y + q[2].y) * 0.5f;
    SDL_FRect dst{cx - len1 * 0.5f, cy - len2 * 0.5f, len1, len2};
    double angle = std::atan2(double(e1y), double(e1x)) * 180.0 / M_PI;
    setMod(t, c);
    ++drawCalls_;
    if (std::fabs(angle) < 1e-3 && !flipH && !flipV) {
        if (!copyThroughScratch(t, src, dst, c, 0)) SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
        return true;
    }
    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    if (std::fabs(angle) < 1e-3 && copyThroughScratch(t, src, dst, c, flip)) return true;
    if (near(float(std::fabs(angle)), 90, 1e-3f) && turnThroughScratch(t, src, dst, angle > 0, flip, c)) return true;
    SDL_RenderCopyExF(renderer_, t.texture, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
    return true;
}

struct SdlRenderDevice::FrameClip {
    bool on = false;
    SDL_Rect rect{};
};

// SDL's software renderer scales a copy that reaches past its target's edge into a temporary
// surface of the copy's size and blits that clipped; a flipped copy it scales into one and flips
// into another. Each is made and freed at once: megabytes a frame for the backgrounds that
// overhang the frame and their mirrored edges. The same steps through scratch textures kept
// from frame to frame give the same pixels. False: SDL is to draw the copy itself.
bool SdlRenderDevice::copyThroughScratch(Tex& t, const SDL_Rect& src, const SDL_FRect& dstF, Color4B mod, int flip) {
    const SDL_Rect dst{int(dstF.x), int(dstF.y), int(dstF.w), int(dstF.h)};  // as SDL truncates it
    if (dst.w <= 0 || dst.h <= 0 || outW_ <= 0 || outH_ <= 0) return false;
    const bool scaled = dst.w != src.w || dst.h != src.h;
    Uint32 format = 0;
    if (SDL_QueryTexture(t.texture, &format, nullptr, nullptr, nullptr) != 0) return false;
    if (!flip) {
        // Unscaled it is blitted clipped, and inside the frame scaled in place.
        if (!scaled || (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= outW_ && dst.y + dst.h <= outH_)) return false;
    } else {
        // A whole 8888 texture unscaled is turned straight from its pixels.
        const bool whole = src.x == 0 && src.y == 0 && src.w == t.width && src.h == t.height;
        if (!scaled && whole && SDL_BITSPERPIXEL(format) == 32 && SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888 &&
            SDL_ISPIXELFORMAT_ALPHA(format))
            return false;
    }
    const FrameClip clip = frameClip();
    SDL_Rect shown{};  // of the copy, what the frame and its clip let through
    if (!shownPart(dst, clip, shown)) return true;

    // Scaled as SDL scales into its temporaries: no blending, no tint; the temporary takes the
    // texture's format, or for a flip 32-bit ARGB.
    if (flip) format = SDL_PIXELFORMAT_ARGB8888;
    // Textures are in the frame's ARGB (createFrameFormatTexture), flipped or not, so they share
    // one scratch; a texture SDL made in its own format has another.
    Scratch& into = format == SDL_PIXELFORMAT_ARGB8888 ? scaled_ : otherFormat_;
    if (!ensureScratch(into, dst.w, dst.h, format, SDL_TEXTUREACCESS_TARGET) ||
        (flip && !ensureScratch(flipped_, shown.w, shown.h, format, SDL_TEXTUREACCESS_STREAMING)))
        return false;
    auto backToFrame = [&] { backToFrameTarget(clip); };
    const int blend = t.blend;
    if (!scaleIntoScratch(t, src, into, dst.w, dst.h, mod)) {
        backToFrame();
        return false;
    }

    Tex* from = &into.tex;
    SDL_Rect part{0, 0, dst.w, dst.h};
    SDL_Rect at = dst;
    if (flip) {
        // Only what shows is flipped, read back into pixels of our own and mirrored there.
        const bool h = flip & SDL_FLIP_HORIZONTAL, v = flip & SDL_FLIP_VERTICAL;
        const int x0 = shown.x - dst.x, y0 = shown.y - dst.y;
        const SDL_Rect read{h ? dst.w - x0 - shown.w : x0, v ? dst.h - y0 - shown.h : y0, shown.w, shown.h};
        void* pixels = nullptr;
        int pitch = 0;
        const SDL_Rect lock{0, 0, shown.w, shown.h};
        bool ok = SDL_LockTexture(flipped_.tex.texture, &lock, &pixels, &pitch) == 0;
        ok = ok && SDL_RenderReadPixels(renderer_, &read, format, pixels, pitch) == 0;
        if (ok) mirror(static_cast<uint8_t*>(pixels), pitch, shown.w, shown.h, h, v);
        if (pixels) SDL_UnlockTexture(flipped_.tex.texture);
        if (!ok) {
            if (!scratchFailed_) ENG_LOG("cannot flip a copy in its scratch, SDL copies alone: %s", SDL_GetError());
            scratchFailed_ = true;
            backToFrame();
            return false;
        }
        from = &flipped_.tex;
        part = lock;
        at = shown;
    }
    backToFrame();
    setBlend(*from, blend);
    setMod(*from, mod);
    const SDL_FRect atF{float(at.x), float(at.y), float(at.w), float(at.h)};
    SDL_RenderCopyF(renderer_, from->texture, &part, &atF);
    ++drawCalls_;
    return true;
}

// Scaled as SDL scales into its temporaries: no blending, no tint (the copy's own are set again
// after). The scratch is left the render target; false, logged once, when it cannot be.
bool SdlRenderDevice::scaleIntoScratch(Tex& t, const SDL_Rect& src, Scratch& into, int w, int h, Color4B mod) {
    if (SDL_SetRenderTarget(renderer_, into.tex.texture) != 0) {
        if (!scratchFailed_) ENG_LOG("cannot draw into a copy's scratch, SDL copies alone: %s", SDL_GetError());
        scratchFailed_ = true;
        return false;
    }
    const int blend = t.blend;
    setBlend(t, SDL_BLENDMODE_NONE);
    setMod(t, {255, 255, 255, 255});
    const SDL_FRect all{0, 0, float(w), float(h)};
    SDL_RenderCopyF(renderer_, t.texture, &src, &all);
    setBlend(t, blend);
    setMod(t, mod);
    return true;
}

SdlRenderDevice::FrameClip SdlRenderDevice::frameClip() const {
    FrameClip clip;
    clip.on = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip.rect);
    return clip;
}

bool SdlRenderDevice::shownPart(const SDL_Rect& r, const FrameClip& clip, SDL_Rect& shown) const {
    const SDL_Rect out{0, 0, outW_, outH_};
    return SDL_IntersectRect(&r, &out, &shown) && (!clip.on || SDL_IntersectRect(&shown, &clip.rect, &shown));
}

void SdlRenderDevice::backToFrameTarget(const FrameClip& clip) {
    // A change of target resets the clip.
    SDL_SetRenderTarget(renderer_, offscreen_ ? target_ : nullptr);
    SDL_RenderSetClipRect(renderer_, clip.on ? &clip.rect : nullptr);
}

// SDL's software renderer turns a copy by scaling it into one temporary surface and turning
// that into another: two runway-sized surfaces a frame for every runway laid across the field.
// A quarter turn is the scaled copy's pixels in another order: scaled in a scratch, read back a
// band of rows at a time into a second one, turned, and copied unscaled. False: SDL is to draw it.
bool SdlRenderDevice::turnThroughScratch(Tex& t, const SDL_Rect& src, const SDL_FRect& dstF, bool clockwise, int flip,
                                         Color4B mod) {
    // The copy before its turn; its sides come from turned corners, a hair off whole pixels.
    const int w = int(std::lround(dstF.w)), h = int(std::lround(dstF.h));
    if (w <= 0 || h <= 0 || outW_ <= 0 || outH_ <= 0) return false;
    Uint32 format = 0;
    if (SDL_QueryTexture(t.texture, &format, nullptr, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    // Turned about its centre it stands h wide and w high.
    const float cx = dstF.x + dstF.w * 0.5f, cy = dstF.y + dstF.h * 0.5f;
    const SDL_Rect at{int(std::floor(cx - float(h) * 0.5f)), int(std::floor(cy - float(w) * 0.5f)), h, w};
    const FrameClip clip = frameClip();
    SDL_Rect shown{};
    if (!shownPart(at, clip, shown)) return true;
    if (!ensureScratch(scaled_, w, h, format, SDL_TEXTUREACCESS_TARGET) ||
        !ensureScratch(turned_, h, w, format, SDL_TEXTUREACCESS_STREAMING))
        return false;
    auto backToFrame = [&] { backToFrameTarget(clip); };
    const int blend = t.blend;
    if (!scaleIntoScratch(t, src, scaled_, w, h, mod)) {
        backToFrame();
        return false;
    }

    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect lock{0, 0, h, w};
    bool ok = SDL_LockTexture(turned_.tex.texture, &lock, &pixels, &pitch) == 0;
    const bool acrossFlip = flip & SDL_FLIP_HORIZONTAL, upDownFlip = flip & SDL_FLIP_VERTICAL;
    constexpr int kBand = 16;
    turnRows_.resize(size_t(w) * kBand);
    for (int y0 = 0; ok && y0 < h; y0 += kBand) {
        const SDL_Rect band{0, y0, w, std::min(kBand, h - y0)};
        ok = SDL_RenderReadPixels(renderer_, &band, format, turnRows_.data(), w * 4) == 0;
        for (int by = 0; ok && by < band.h; ++by) {
            // (u, v): where the pixel lies on the copy as it shows, mirrored, before the turn.
            const int v = upDownFlip ? h - 1 - (y0 + by) : y0 + by;
            const uint32_t* row = &turnRows_[size_t(by) * size_t(w)];
            for (int x = 0; x < w; ++x) {
                const int u = acrossFlip ? w - 1 - x : x;
                const int tx = clockwise ? h - 1 - v : v, ty = clockwise ? u : w - 1 - u;
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(ty) * size_t(pitch))[tx] = row[x];
            }
        }
    }
    if (pixels) SDL_UnlockTexture(turned_.tex.texture);
    backToFrame();
    if (!ok) {
        if (!scratchFailed_) ENG_LOG("cannot turn a copy in its scratch, SDL copies alone: %s", SDL_GetError());
        scratchFailed_ = true;
        return false;
    }
    setBlend(turned_.tex, blend);
    setMod(turned_.tex, mod);
    SDL_RenderCopy(renderer_, turned_.tex.texture, &lock, &at);
    ++drawCalls_;
    return true;
}

bool SdlRenderDevice::ensureScratch(Scratch& s, int w, int h, uint32_t format, int access) {
    Tex& t = s.tex;
    if (t.texture && s.format == format && t.width >= w && t.height >= h) return true;
    if (t.texture && s.format == format) {
        w = std::max(w, t.width);
        h = std::max(h, t.height);
    }
    if (t.texture) SDL_DestroyTexture(t.texture);  // first: never two at once
    t = Tex{SDL_CreateTexture(renderer_, format, access, w, h), w, h, -1, pack({255, 255, 255, 255})};
    if (!t.texture) {
        if (!scratchFailed_) ENG_LOG("cannot create a %dx%d scratch, SDL copies alone: %s", w, h, SDL_GetError());
        scratchFailed_ = true;
        s = Scratch{};
        return false;
    }
    s.format = format;
    ++scratchesMade_;
    return true;
}

void SdlRenderDevice::dropScratches() {
    for (Scratch* s : {&scaled_, &otherFormat_, &flipped_, &turned_}) {
        if (s->tex.texture) SDL_DestroyTexture(s->tex.texture);
        *s = Scratch{};
    }
}

void SdlRenderDevice::drawGeometry(Tex& t, const Vertex* v, size_t quads) {
    // The index list only grows. Its pattern does not depend on the vertices, so entries from
    // earlier calls stay valid; quad 1 gets 4, 5, 6, 4, 6, 7.
    if (indices_.size() < quads * 6) {
        size_t have = indices_.size() / 6;
        indices_.resize(quads * 6);
        for (size_t q = have; q < quads; ++q) {
            int b = int(q * 4);
            int* i = &indices_[q * 6];
            i[0] = b; i[1] = b + 1; i[2] = b + 2; i[3] = b; i[4] = b + 2; i[5] = b + 3;
        }
    }
    // SDL refuses a whole call for one texture coordinate outside 0..1 (rounding can do that).
    bool inRange = true;
    for (size_t i = 0; i < quads * 4 && inRange; ++i) inRange = v[i].u >= 0 && v[i].u <= 1 && v[i].v >= 0 && v[i].v <= 1;
    if (!inRange) {
        clamped_.assign(v, v + quads * 4);
        for (Vertex& p : clamped_) {
            p.u = std::clamp(p.u, 0.0f, 1.0f);
            p.v = std::clamp(p.v, 0.0f, 1.0f);
        }
        v = clamped_.data();
    }
    // drawRect may have left its tint on this texture, and SDL would multiply it with the vertex
    // colours.
    setMod(t, {255, 255, 255, 255});  // vertex colours carry the tint here
    ++drawCalls_;
    const int stride = int(sizeof(Vertex));
    SDL_RenderGeometryRaw(renderer_, t.texture, &v[0].x, stride, reinterpret_cast<const SDL_Color*>(&v[0].color),
                          stride, &v[0].u, stride, int(quads * 4), indices_.data(), int(quads * 6), sizeof(int));
}

void SdlRenderDevice::setVsync(bool on) {
    // The flag changes only when SDL accepts the switch, so vsync() keeps reporting the real
    // state.
    if (renderer_ && SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsync_ = on;
}

// With batching on, draw calls are only queued; this submits them without showing the frame.
void SdlRenderDevice::endFrame() { SDL_RenderFlush(renderer_); }

void SdlRenderDevice::present() {
    if (!offscreen_) SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::readPixels(Image& out) {
    dropScratches();  // a capture is a frame on its own (headless screenshots)
    SDL_Rect r;
    if (offscreen_) {
        SDL_SetRenderTarget(renderer_, target_);
        r = {0, 0, targetW_, targetH_};
    } else {
        r = {int(box_.offsetX), int(box_.offsetY), int(std::lround(float(frameW_) * box_.scale)),
             int(std::lround(float(frameH_) * box_.scale))};
    }
    if (r.w <= 0 || r.h <= 0) return false;
    out.width = r.w;
    out.height = r.h;
    out.rgba.resize(size_t(r.w) * r.h * 4);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), r.w * 4) != 0) {
        ENG_LOG("cannot read the frame back: %s", SDL_GetError());
        out = Image{};
        return false;
    }
    // A capture is opaque, whatever the framebuffer keeps in its alpha.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace eng
