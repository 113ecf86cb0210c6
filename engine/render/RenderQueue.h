#pragma once
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"
#include "render/Backend.h"

namespace eng {

class Texture;

/// The frame's draw list: quads in drawing order, grouped into batches that share a texture,
/// blend mode and clip. Positions arrive in world space and are turned into framebuffer pixels.
/// Images packed on one atlas page share its texture, so a run of them is one batch whatever
/// image each quad shows. A quad also joins an earlier batch of its texture when it covers no
/// pixel of anything queued since: drawn earlier, the picture is the same, and planes from
/// several pages with their markers between them stay a few batches.
class RenderQueue {
public:
    /// A frame size in pixels lets the queue drop quads that fall wholly outside it (parked
    /// sprites, planes still on their way in); without one every quad is kept.
    void reset(const Affine& worldToPixels, Size framePixels = {});
    /// Corners in world space: bottom-left, bottom-right, top-right, top-left of the image.
    /// uv is the source rectangle in 0..1 of the image (u0, v0 top-left; u1, v1 bottom-right),
    /// carried onto its atlas page when it has one.
    void addQuad(Texture* texture, const Vec2 corners[4], float u0, float v0, float u1, float v1, Color4B color,
                 BlendMode blend = BlendMode::Alpha);
    /// The texture is made ready on the device with this frame's drawing but not drawn.
    void keepLoaded(Texture* texture) { keep_.push_back(texture); }
    /// Clip to a world-space rectangle (intersected with the enclosing clip).
    void pushClip(const Rect& world);
    void popClip();

    struct Batch {
        Texture* texture;
        BlendMode blend;
        int clip;  // index into clips(), -1 = none
        size_t firstQuad;
        size_t quadCount;
    };
    struct ClipRect { int x, y, w, h; };
    /// Batches in drawing order; each one's quads lie together in vertices().
    const std::vector<Batch>& batches() const;
    const std::vector<Vertex>& vertices() const;
    const std::vector<ClipRect>& clips() const { return clips_; }
    size_t quadCount() const { return queued_.size() / 4; }

    struct Submitted {
        size_t drawCalls = 0, quads = 0;
    };
    /// Uploads textures as needed and draws every batch; what reached the device.
    Submitted submit(RenderDevice& device);

    /// How many batches back a quad looks for one of its texture.
    static constexpr size_t kLookBack = 16;

private:
    struct Box {
        float x0, y0, x1, y1;
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    // A quad in pixels: its corners, and the rectangle around them a pixel wider.
    struct Shape {
        Box box;
        Vec2 corner[4];
        bool overlaps(const Shape& o) const;
    };
    size_t batchFor(Texture* texture, BlendMode blend, int clip, const Shape& shape);
    void arrange() const;

    Affine toPixels_;
    Size frame_;
    // Quads as they arrived, with the batch each joined; arrange() groups them by batch.
    std::vector<Vertex> queued_;
    std::vector<uint32_t> quadBatch_;
    // Per batch, the pixels its quads cover: each quad's rectangle while there are few, and the
    // rectangle around them all (a batch of scattered quads would otherwise block what lies
    // between them).
    static constexpr size_t kExactBoxes = 8;
    struct Bounds {
        Box all;
        size_t count = 0;
        Shape each[kExactBoxes];
        bool overlaps(const Shape& s) const;
        void add(const Shape& s);
    };
    std::vector<Bounds> bounds_;
    bool joinedEarlier_ = false;
    mutable bool arranged_ = true;
    mutable std::vector<Vertex> vertices_;  // grouped, when a quad joined an earlier batch
    mutable std::vector<size_t> next_;
    mutable std::vector<Batch> batches_;
    std::vector<ClipRect> clips_;
    std::vector<Texture*> keep_;
    std::vector<int> clipStack_;
};

}  // namespace eng
