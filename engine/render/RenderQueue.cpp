#include "render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "render/Texture.h"

namespace eng {

namespace {

// The part [s0, s1] of a side, running from a to b in image coordinates, that lies within
// [lo, hi]; false when none does.
bool keptSpan(float a, float b, float lo, float hi, float& s0, float& s1) {
    s0 = 0;
    s1 = 1;
    if (a == b) return a >= lo && a <= hi;
    float from = (lo - a) / (b - a), to = (hi - a) / (b - a);
    if (from > to) std::swap(from, to);
    s0 = std::max(0.0f, from);
    s1 = std::min(1.0f, to);
    return s0 < s1;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// An image packed without its transparent margins: the quad (top-left, top-right, bottom-right,
// bottom-left) and its image coordinates shrink to the part the page holds, which draws the
// same pixels (what was cut off drew nothing); the coordinates end in that part's own 0..1.
// False when the quad shows none of it.
bool shrinkToKept(const UvRect& k, Vec2 quad[4], float& u0, float& v0, float& u1, float& v1) {
    float s0, s1, t0, t1;
    if (!keptSpan(u0, u1, k.u0, k.u1, s0, s1) || !keptSpan(v0, v1, k.v0, k.v1, t0, t1)) return false;
    const Vec2 tl = quad[0], tr = quad[1], br = quad[2], bl = quad[3];
    auto at = [&](float s, float t) { return lerp(lerp(tl, tr, s), lerp(bl, br, s), t); };
    quad[0] = at(s0, t0);
    quad[1] = at(s1, t0);
    quad[2] = at(s1, t1);
    quad[3] = at(s0, t1);
    const float du = u1 - u0, dv = v1 - v0, kw = k.u1 - k.u0, kh = k.v1 - k.v0;
    const float a = u0, b = v0;
    u0 = (a + s0 * du - k.u0) / kw;
    u1 = (a + s1 * du - k.u0) / kw;
    v0 = (b + t0 * dv - k.v0) / kh;
    v1 = (b + t1 * dv - k.v0) / kh;
    return true;
}

}  // namespace

void RenderQueue::reset(const Affine& worldToPixels, Size framePixels) {
    toPixels_ = worldToPixels;
    frame_ = framePixels;
    queued_.clear();
    quadBatch_.clear();
    bounds_.clear();
    vertices_.clear();
    batches_.clear();
    joinedEarlier_ = false;
    arranged_ = true;
    clips_.clear();
    clipStack_.clear();
    keep_.clear();
}

void RenderQueue::addQuad(Texture* texture, const Vec2 corners[4], float u0, float v0, float u1, float v1, Color4B color,
                          BlendMode blend) {
    if (color.a == 0) return;
    int clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (clip >= 0 && (clips_[size_t(clip)].w <= 0 || clips_[size_t(clip)].h <= 0)) return;
    // Device order: top-left, top-right, bottom-right, bottom-left of the source image.
    Vec2 order[4] = {corners[3], corners[2], corners[1], corners[0]};
    // An atlased image draws from its page: the batch is the page's.
    Texture* page = texture ? texture->page() : nullptr;
    if (texture && texture != page) {
        const UvRect& k = texture->kept();
        if ((k.u0 > 0 || k.v0 > 0 || k.u1 < 1 || k.v1 < 1) && !shrinkToKept(k, order, u0, v0, u1, v1)) return;
        const UvRect& r = texture->uv();
        const float du = r.u1 - r.u0, dv = r.v1 - r.v0;
        u0 = r.u0 + u0 * du;
        u1 = r.u0 + u1 * du;
        v0 = r.v0 + v0 * dv;
        v1 = r.v0 + v1 * dv;
    }
    texture = page;
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    Vertex v[4];
    Shape shape;
    Box& box = shape.box;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toPixels_.apply(order[i]);
        v[i] = {p.x, p.y, us[i], vs[i], color};
        shape.corner[i] = p;
        if (i == 0) box = {p.x, p.y, p.x, p.y};
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
    if (frame_.width > 0 && frame_.height > 0) {
        if (box.x1 <= 0 || box.y1 <= 0 || box.x0 >= frame_.width || box.y0 >= frame_.height) return;
        // Only what is on screen can cover anything: a quad reaching far outside would make its
        // batch's bounds block every later quad.
        box = {std::max(box.x0, 0.0f), std::max(box.y0, 0.0f), std::min(box.x1, frame_.width), std::min(box.y1, frame_.height)};
    }
    // A pixel further out: a filtered edge may touch the pixel its neighbour starts in.
    box = {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};
    const size_t b = batchFor(texture, blend, clip, shape);
    queued_.insert(queued_.end(), v, v + 4);
    quadBatch_.push_back(uint32_t(b));
    ++batches_[b].quadCount;
    bounds_[b].add(shape);
    arranged_ = false;
}

bool RenderQueue::Shape::overlaps(const Shape& o) const {
    if (!box.overlaps(o.box)) return false;
    // Separating axes: the edge normals of both quads. Apart along one by more than a pixel,
    // no pixel is covered by both (rotated runways whose rectangles meet, say).
    for (const Shape* s : {this, &o}) {
        for (int i = 0; i < 4; ++i) {
            const Vec2 a = s->corner[i], b = s->corner[(i + 1) % 4];
            const float nx = a.y - b.y, ny = b.x - a.x, len = std::sqrt(nx * nx + ny * ny);
            if (len < 1e-3f) continue;
            float lo0 = INFINITY, hi0 = -INFINITY, lo1 = INFINITY, hi1 = -INFINITY;
            for (int k = 0; k < 4; ++k) {
                const float d0 = (corner[k].x * nx + corner[k].y * ny) / len;
                const float d1 = (o.corner[k].x * nx + o.corner[k].y * ny) / len;
                lo0 = std::min(lo0, d0), hi0 = std::max(hi0, d0);
                lo1 = std::min(lo1, d1), hi1 = std::max(hi1, d1);
            }
            if (hi0 + 2 <= lo1 || hi1 + 2 <= lo0) return false;
        }
    }
    return true;
}

bool RenderQueue::Bounds::overlaps(const Shape& s) const {
    if (!all.overlaps(s.box)) return false;
    if (count > kExactBoxes) return true;
    for (size_t i = 0; i < count; ++i)
        if (each[i].overlaps(s)) return true;
    return false;
}

void RenderQueue::Bounds::add(const Shape& s) {
    const Box& b = s.box;
    all = count == 0 ? b : Box{std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    if (count < kExactBoxes) each[count] = s;
    ++count;
}

size_t RenderQueue::batchFor(Texture* texture, BlendMode blend, int clip, const Shape& shape) {
    const size_t n = batches_.size();
    for (size_t back = 0; back < n && back < kLookBack; ++back) {
        const size_t b = n - 1 - back;
        const Batch& c = batches_[b];
        if (c.texture == texture && c.blend == blend && c.clip == clip) {
            if (b + 1 != n) joinedEarlier_ = true;
            return b;
        }
        // Drawn before this batch, the quad would be covered by it where they meet.
        if (bounds_[b].overlaps(shape)) break;
    }
    batches_.push_back({texture, blend, clip, 0, 0});
    bounds_.emplace_back();
    return n;
}

void RenderQueue::arrange() const {
    if (arranged_) return;
    arranged_ = true;
    size_t first = 0;
    for (Batch& b : batches_) {
        b.firstQuad = first;
        first += b.quadCount;
    }
    // When every quad joined the batch open at its time, arrival order is batch order.
    if (!joinedEarlier_) return;
    vertices_.resize(queued_.size());
    next_.resize(batches_.size());
    for (size_t b = 0; b < batches_.size(); ++b) next_[b] = batches_[b].firstQuad;
    for (size_t q = 0; q < quadBatch_.size(); ++q) {
        const size_t at = next_[quadBatch_[q]]++;
        std::copy_n(&queued_[q * 4], 4, &vertices_[at * 4]);
    }
}

const std::vector<RenderQueue::Batch>& RenderQueue::batches() const {
    arrange();
    return batches_;
}

const std::vector<Vertex>& RenderQueue::vertices() const {
    arrange();
    return joinedEarlier_ ? vertices_ : queued_;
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
    arrange();
    Submitted done;
    int currentClip = -2;
    for (const Batch& b : batches_) {
        if (b.clip != currentClip) {
            if (b.clip < 0) device.setClip(0, 0, 0, 0);
            else { const ClipRect& c = clips_[size_t(b.clip)]; device.setClip(c.x, c.y, c.w, c.h); }
            currentClip = b.clip;
        }
        TextureId id = b.texture ? b.texture->deviceTexture(device) : 0;
        if (!id) continue;
        device.drawQuads(id, b.blend, &vertices()[b.firstQuad * 4], b.quadCount);
        ++done.drawCalls;
        done.quads += b.quadCount;
    }
    if (currentClip >= 0) device.setClip(0, 0, 0, 0);
    for (Texture* t : keep_) t->deviceTexture(device);
    return done;
}

}  // namespace eng
