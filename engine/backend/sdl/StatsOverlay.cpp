/*
 * Turns present times into a reading every half second and paints it over the frame. presented()
 * gathers the gaps and counts, and at the end of each window formats the text and marks it dirty.
 * The next visible draw() then has refresh() rasterise it, so the text texture is rebuilt at most
 * once per reading. The textures belong to the device, so release() must run while that device is
 * still alive.
 */
#include "StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "SdlRenderDevice.h"
#include "app/Director.h"

namespace eng {

namespace {
constexpr double kWindow = 0.5;  // seconds of frames behind each reading
}

void StatsOverlay::presented(double t) {
    // Negative times mean "none yet"; the first present has no gap to measure.
    if (lastPresent_ >= 0) worstGap_ = std::max(worstGap_, t - lastPresent_);
    lastPresent_ = t;
    ++presents_;
    if (windowStart_ < 0) windowStart_ = t;
    if (t - windowStart_ < kWindow) return;
    // Taken even while hidden, so the figures shown on F3 are of the last half second only.
    const FrameStats::Summary s = Director::instance().frameStats().take();
    const FrameStats& stats = Director::instance().frameStats();
    // 30 presents over 0.5 seconds read as 60 fps.
    std::snprintf(text_, sizeof text_,
                  "%.0f fps  gap %.1f ms\ncpu p50 %.2f  p99 %.2f  max %.2f ms\n%zu draw calls  %zu quads",
                  double(presents_) / (t - windowStart_), worstGap_ * 1e3, s.p50 / 1e3, s.p99 / 1e3, s.max / 1e3,
                  stats.drawCalls(), stats.quads());
    windowStart_ = t;
    presents_ = 0;
    worstGap_ = 0;
    dirty_ = true;
}

void StatsOverlay::refresh(SdlRenderDevice& device) {
    // Cleared before anything can fail, so a text that cannot be rendered is retried with the next
    // reading, not every frame.
    dirty_ = false;
    Director& d = Director::instance();
    FontRasterizer* fonts = d.fonts();
    if (texture_) device.destroyTexture(texture_);
    texture_ = 0;
    if (!backing_) {
        Image white;
        white.width = white.height = 4;
        white.rgba.assign(4 * 4 * 4, 255);
        // Plain white, so the vertex colour alone decides how the backing looks. It is made once
        // and kept across readings.
        backing_ = device.createTexture(white);
    }
    if (!fonts || d.defaultFontPath().empty() || !text_[0]) return;
    TextStyle style;
    style.fontPath = d.defaultFontPath();
    style.size = 22;
    Image img;
    if (!fonts->render(text_, style, img) || !img.valid()) return;
    texture_ = device.createTexture(img);
    textW_ = img.width;
    textH_ = img.height;
}

void StatsOverlay::draw(SdlRenderDevice& device) {
    if (!shown_) return;
    if (dirty_) refresh(device);
    if (!texture_) return;
    auto quad = [](float x, float y, float w, float h, Color4B c, Vertex out[4]) {
        out[0] = {x, y, 0, 0, c};
        out[1] = {x + w, y, 1, 0, c};
        out[2] = {x + w, y + h, 1, 1, c};
        out[3] = {x, y + h, 0, 1, c};
    };
    Vertex v[4];
    const float pad = 8;
    // An empty clip lifts whatever clip the game left set.
    device.setClip(0, 0, 0, 0);
    quad(0, 0, float(textW_) + 2 * pad, float(textH_) + 2 * pad, {0, 0, 0, 170}, v);
    device.drawQuads(backing_, BlendMode::Alpha, v, 1);
    quad(pad, pad, float(textW_), float(textH_), {255, 255, 120, 255}, v);
    device.drawQuads(texture_, BlendMode::Alpha, v, 1);
}

void StatsOverlay::release(SdlRenderDevice& device) {
    if (texture_) device.destroyTexture(texture_);
    if (backing_) device.destroyTexture(backing_);
    texture_ = backing_ = 0;
}

}  // namespace eng
