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
/// image each quad shows.
class RenderQueue {
public:
    void reset(const Affine& worldToPixels);
    /// Corners in world space: bottom-left, bottom-right, top-right, top-left of the image.
    /// uv is the source rectangle in 0..1 of the image (u0, v0 top-left; u1, v1 bottom-right),
    /// carried onto its atlas page when it has one.
    void addQuad(Texture* texture, const Vec2 corners[4], float u0, float v0, float u1, float v1, Color4B color,
                 BlendMode blend = BlendMode::Alpha);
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
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<ClipRect>& clips() const { return clips_; }
    size_t quadCount() const { return vertices_.size() / 4; }

    struct Submitted {
        size_t drawCalls = 0, quads = 0;
    };
    /// Uploads textures as needed and draws every batch; what reached the device.
    Submitted submit(RenderDevice& device);

private:
    Affine toPixels_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<ClipRect> clips_;
    std::vector<int> clipStack_;
};

}  // namespace eng
