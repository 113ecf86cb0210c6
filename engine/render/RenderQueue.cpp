/*
 * Turns world-space quads into pixel-space vertices and draws them in the order they were added.
 * reset gives the frame its transform and must come first, because addQuad and pushClip apply it
 * at once. A quad joins the last batch while texture, blend and clip all match, and submit replays
 * the batches without clearing them.
 */
#include "render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "render/Texture.h"

namespace eng {

void RenderQueue::reset(const Affine& worldToPixels) {
    toPixels_ = worldToPixels;
    vertices_.clear();
    batches_.clear();
    clips_.clear();
    clipStack_.clear();
}

void RenderQueue::addQuad(Texture* texture, const Vec2 corners[4], float u0, float v0, float u1, float v1, Color4B color,
                          BlendMode blend) {
    if (color.a == 0) return;
    int clip = clipStack_.empty() ? -1 : clipStack_.back();
    // Quads under an empty clip are dropped here, so no batch carries one to setClip, where four
    // zeros stand for no clip.
    if (clip >= 0 && (clips_[size_t(clip)].w <= 0 || clips_[size_t(clip)].h <= 0)) return;
    // An atlased image draws from its page: the batch is the page's.
    Texture* page = texture ? texture->page() : nullptr;
    if (texture && texture != page) {
        const UvRect& r = texture->uv();
        const float du = r.u1 - r.u0, dv = r.v1 - r.v0;
        // With a region from 0.25 to 0.5, an image u of 0.5 becomes 0.25 + 0.5 * 0.25 = 0.375 on
        // the page.
        u0 = r.u0 + u0 * du;
        u1 = r.u0 + u1 * du;
        v0 = r.v0 + v0 * dv;
        v1 = r.v0 + v1 * dv;
    }
    texture = page;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend ||
        batches_.back().clip != clip) {
        batches_.push_back({texture, blend, clip, vertices_.size() / 4, 0});
    }
    // Device order: top-left, top-right, bottom-right, bottom-left of the source image.
    const Vec2 order[4] = {corners[3], corners[2], corners[1], corners[0]};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels_.apply(order[i]);
        vertices_.push_back({p.x, p.y, us[i], vs[i], color});
    }
    ++batches_.back().quadCount;
}

void RenderQueue::pushClip(const Rect& world) {
    Rect px = toPixels_.applyRect(world);
    ClipRect c{int(std::floor(px.minX())), int(std::floor(px.minY())), int(std::ceil(px.size.width)),
               int(std::ceil(px.size.height))};
    if (!clipStack_.empty()) {
        const ClipRect& o = clips_[size_t(clipStack_.back())];
        int x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
        int x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
        // Clips that don't meet get size 0: spans 0..10 and 20..30 give x0 = 20, x1 = 10, so the
        // width is max(0, -10) = 0.
        c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(c);
    clipStack_.push_back(int(clips_.size()) - 1);
}

// Only the stack shrinks: batches already made refer to clips_ by index until the next reset.
void RenderQueue::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

RenderQueue::Submitted RenderQueue::submit(RenderDevice& device) {
    Submitted done;
    // No batch has clip -2, so the first one sets the device's clip.
    int currentClip = -2;
    for (const Batch& b : batches_) {
        if (b.clip != currentClip) {
            if (b.clip < 0) device.setClip(0, 0, 0, 0);
            else { const ClipRect& c = clips_[size_t(b.clip)]; device.setClip(c.x, c.y, c.w, c.h); }
            currentClip = b.clip;
        }
        TextureId id = b.texture ? b.texture->deviceTexture(device) : 0;
        if (!id) continue;
        device.drawQuads(id, b.blend, &vertices_[b.firstQuad * 4], b.quadCount);
        ++done.drawCalls;
        done.quads += b.quadCount;
    }
    if (currentClip >= 0) device.setClip(0, 0, 0, 0);
    return done;
}

}  // namespace eng
