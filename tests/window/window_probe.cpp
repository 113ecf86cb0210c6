// A small application with a known scene for the window tests, its headless twin, and the
// picture checks the test scripts use on X captures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/DesktopRunner.h"
#include "sdl/Offscreen.h"
#include "sdl/SdlImageCodec.h"
#include "sdl/SdlRenderDevice.h"
#include "storage/FileLookup.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
const eng::Color3B kBackground{40, 90, 160}, kAfterBack{120, 40, 120}, kMarker{0, 220, 0};

// The scene: a background, a yellow block at the top left, a red turned sprite, a label, and a
// green marker that follows touches. The Back key turns the background purple.
class ProbeApp : public eng::Application {
public:
    explicit ProbeApp(std::string assets) : assets_(std::move(assets)) {}

    bool didFinishLaunching() override {
        auto& files = eng::FileLookup::instance();
        files.setRoot(assets_);
        eng::Image white;
        white.width = white.height = 64;
        white.rgba.assign(64 * 64 * 4, 255);
        if (!eng::Director::instance().imageCodec()->savePng(assets_ + "/probe.png", white)) return false;

        auto* scene = eng::Scene::create();
        background_ = eng::ColorLayer::create({kBackground.r, kBackground.g, kBackground.b, 255});
        scene->addChild(background_);
        auto* block = eng::ColorLayer::create({230, 200, 40, 255}, 200, 200);
        block->setPosition({20, 740});
        scene->addChild(block);
        auto* sprite = eng::Sprite::create("probe.png");
        sprite->setPosition({380, 300});
        sprite->setScale(2);
        sprite->setRotation(30);
        sprite->setColor({200, 40, 40});
        scene->addChild(sprite);
        auto* label = eng::Label::createWithTTF("VANTARO", eng::Director::instance().defaultFontPath(), 64);
        label->setPosition({270, 560});
        scene->addChild(label);
        // Drawn partly outside the frame, as planes coming in and the banner's room are: a
        // letterboxed window must show none of it in its bars.
        auto* overhangLeft = eng::ColorLayer::create({250, 140, 30, 255}, 200, 160);
        overhangLeft->setPosition({-150, 400});
        scene->addChild(overhangLeft);
        auto* overhangBelow = eng::ColorLayer::create({250, 140, 30, 255}, 160, 200);
        overhangBelow->setPosition({300, -150});
        scene->addChild(overhangBelow);
        marker_ = eng::ColorLayer::create({kMarker.r, kMarker.g, kMarker.b, 255}, 40, 40);
        marker_->setVisible(false);
        scene->addChild(marker_, 5);

        auto touches = std::make_unique<eng::TouchAllAtOnceListener>();
        touches->onBegan = [this](const std::vector<eng::Touch*>& t) { touchAt(t[0]->location()); };
        eng::Director::instance().events().add(std::move(touches), scene);
        auto keys = std::make_unique<eng::KeyListener>();
        keys->onReleased = [this](eng::KeyCode k) {
            if (k == eng::KeyCode::Back) back();
        };
        eng::Director::instance().events().add(std::move(keys), scene);
        eng::Director::instance().runWithScene(scene);
        return true;
    }
    void touchAt(eng::Vec2 p) {
        marker_->setPosition({p.x - 20, p.y - 20});
        marker_->setVisible(true);
    }
    void back() { background_->setColor(kAfterBack); }

private:
    std::string assets_;
    eng::ColorLayer* background_ = nullptr;
    eng::ColorLayer* marker_ = nullptr;
};

bool load(const std::string& path, eng::Image& img) {
    eng::SdlImageCodec codec;
    if (codec.decode(path, img)) return true;
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
}

// Mean colour of a w x h box of img at (x, y).
void mean(const eng::Image& img, int x, int y, int w, int h, double out[3]) {
    out[0] = out[1] = out[2] = 0;
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (i < 0 || j < 0 || i >= img.width || j >= img.height) continue;
            const uint8_t* p = &img.rgba[(size_t(j) * img.width + i) * 4];
            for (int c = 0; c < 3; ++c) out[c] += p[c];
            ++n;
        }
    for (int c = 0; c < 3; ++c) out[c] /= n ? n : 1;
}

// compare CAPTURE X Y REFERENCE TOLERANCE: the reference laid at (X, Y) of the capture, in a 6 x 8
// grid of mean colours, no cell further off than TOLERANCE in any channel.
int compare(const std::string& capturePath, int ox, int oy, const std::string& refPath, double tolerance) {
    eng::Image cap, ref;
    if (!load(capturePath, cap) || !load(refPath, ref)) return 1;
    const int cols = 6, rows = 8, cw = ref.width / cols, ch = ref.height / rows;
    double worst = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double a[3], b[3];
            mean(cap, ox + c * cw, oy + r * ch, cw, ch, a);
            mean(ref, c * cw, r * ch, cw, ch, b);
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(a[k] - b[k]));
            if (std::fabs(a[0] - b[0]) > tolerance || std::fabs(a[1] - b[1]) > tolerance ||
                std::fabs(a[2] - b[2]) > tolerance)
                std::printf("cell %d,%d: capture (%.0f,%.0f,%.0f) reference (%.0f,%.0f,%.0f)\n", c, r, a[0], a[1],
                            a[2], b[0], b[1], b[2]);
        }
    std::printf("worst cell difference %.1f (tolerance %.1f)\n", worst, tolerance);
    return worst <= tolerance ? 0 : 1;
}

// pixel IMAGE X Y R G B TOLERANCE: the 5 x 5 mean around (X, Y) is that colour.
int pixel(const std::string& path, int x, int y, int r, int g, int b, double tolerance) {
    eng::Image img;
    if (!load(path, img)) return 1;
    double m[3];
    mean(img, x - 2, y - 2, 5, 5, m);
    bool ok = std::fabs(m[0] - r) <= tolerance && std::fabs(m[1] - g) <= tolerance && std::fabs(m[2] - b) <= tolerance;
    std::printf("pixel %d,%d: (%.0f,%.0f,%.0f), want (%d,%d,%d): %s\n", x, y, m[0], m[1], m[2], r, g, b,
                ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}

// bars IMAGE X Y W H FRAMEW FRAMEH: in the window at (X, Y) of size W x H, which shows a frame of
// FRAMEW x FRAMEH letterboxed, every pixel outside the frame is black.
int bars(const std::string& path, int wx, int wy, int ww, int wh, int fw, int fh) {
    eng::Image img;
    if (!load(path, img)) return 1;
    const eng::Letterbox box = eng::Letterbox::fit(fw, fh, ww, wh);
    const int x0 = int(box.offsetX), y0 = int(box.offsetY);
    const int x1 = int(std::ceil(box.offsetX + fw * box.scale)), y1 = int(std::ceil(box.offsetY + fh * box.scale));
    long lit = 0, seen = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            const int ix = wx + x, iy = wy + y;
            if (ix < 0 || iy < 0 || ix >= img.width || iy >= img.height) continue;
            ++seen;
            const uint8_t* p = &img.rgba[(size_t(iy) * img.width + ix) * 4];
            if (std::max({p[0], p[1], p[2]}) > 8) {
                if (!lit++) firstX = x, firstY = y;
            }
        }
    std::printf("bars: %ld of %ld pixels outside the frame [%d,%d)-[%d,%d) are not black", lit, seen, x0, y0, x1, y1);
    if (lit) std::printf(" (the first at %d,%d)", firstX, firstY);
    std::printf("\n");
    return seen > 0 && lit == 0 ? 0 : 1;
}

int headless(const std::string& assets, const std::string& out, const std::vector<std::string>& events) {
    auto& d = eng::Director::instance();
    d.setFrameSize({kWidth, kHeight});
    eng::installSdlCodecs();
    eng::installOffscreenCapture();
    ProbeApp app(assets);
    if (!app.didFinishLaunching()) return 1;
    d.tick(0);
    // The same state the window test reaches: touch X,Y (world points), back.
    for (const std::string& e : events) {
        float x, y;
        if (e == "back") app.back();
        else if (std::sscanf(e.c_str(), "touch=%f,%f", &x, &y) == 2) app.touchAt({x, y});
    }
    d.tick(1.0f / 60);
    return d.renderToPng(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() >= 2 && a[0] == "window") {
        ProbeApp app(a[1]);
        eng::DesktopOptions opts;
        opts.width = kWidth;
        opts.height = kHeight;
        opts.title = "Vantaro Probe";
        return eng::runDesktop(app, opts);
    }
    if (a.size() >= 3 && a[0] == "headless") return headless(a[1], a[2], {a.begin() + 3, a.end()});
    if (a.size() == 6 && a[0] == "compare")
        return compare(a[1], std::atoi(a[2].c_str()), std::atoi(a[3].c_str()), a[4], std::atof(a[5].c_str()));
    if (a.size() == 8 && a[0] == "bars")
        return bars(a[1], std::atoi(a[2].c_str()), std::atoi(a[3].c_str()), std::atoi(a[4].c_str()),
                    std::atoi(a[5].c_str()), std::atoi(a[6].c_str()), std::atoi(a[7].c_str()));
    if (a.size() == 8 && a[0] == "pixel")
        return pixel(a[1], std::atoi(a[2].c_str()), std::atoi(a[3].c_str()), std::atoi(a[4].c_str()),
                     std::atoi(a[5].c_str()), std::atoi(a[6].c_str()), std::atof(a[7].c_str()));
    std::fprintf(stderr,
                 "usage: window_probe window ASSETS | headless ASSETS OUT.png [touch=X,Y] [back]\n"
                 "       | compare CAPTURE X Y REFERENCE TOL | pixel IMAGE X Y R G B TOL\n"
                 "       | bars CAPTURE X Y W H FRAMEW FRAMEH\n");
    return 2;
}
